#include "app/CommandLine.h"

#include "fs/Folders.h"

#include <string_view>

namespace quorvane {

namespace {

constexpr std::string_view kProgramFolderOption = "--program-folder";
constexpr std::string_view kUserFolderOption = "--user-folder";
constexpr std::string_view kShareImagesOption = "--share-images";
constexpr std::string_view kStrictOption = "--strict";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

// Splits "--name=value" into its name and value; other arguments have no inline value.
struct SplitOption {
    std::string_view name;
    std::optional<std::string_view> inlineValue;
};

SplitOption Split(std::string_view argument) {
    if (argument.starts_with("--")) {
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            return {argument.substr(0, equals), argument.substr(equals + 1)};
        }
    }
    return {argument, std::nullopt};
}

} // namespace

const char* ProgramName(ProgramKind kind) {
    return kind == ProgramKind::Build ? "quorvane-build" : "quorvane";
}

CommandLineParse ParseCommandLine(const std::vector<std::string>& args, ProgramKind kind) {
    CommandLineParse result;
    CommandLineOptions& options = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const SplitOption option = Split(args[i]);
        const bool takesFolder =
            option.name == kProgramFolderOption || option.name == kUserFolderOption;
        if (takesFolder) {
            std::optional<std::string_view> value = option.inlineValue;
            if (!value && i + 1 < args.size()) {
                value = args[++i];
            }
            if (!value || value->empty()) {
                result.error = "option " + std::string(option.name) + " needs a folder";
                return result;
            }
            (option.name == kProgramFolderOption ? options.programFolder : options.userFolder) =
                std::string(*value);
            continue;
        }
        if (option.inlineValue) {
            result.error = "option " + std::string(option.name) + " takes no value";
            return result;
        }
        if (option.name == kShareImagesOption) {
            options.shareImages = true;
        } else if (option.name == kStrictOption && kind == ProgramKind::Build) {
            options.strict = true;
        } else if (option.name == kHelpOption) {
            options.help = true;
        } else if (option.name == kVersionOption) {
            options.version = true;
        } else if (option.name.starts_with("-")) {
            result.error = "unknown option " + args[i];
            return result;
        } else {
            result.error = "unexpected argument " + args[i];
            return result;
        }
    }
    return result;
}

std::string UsageText(ProgramKind kind) {
    std::string text = "Usage: " + std::string(ProgramName(kind)) + " [OPTION]...\n";
    if (kind == ProgramKind::Build) {
        text += "Composes the exam paper from <program folder>/qvd/exam.txt into\n"
                "<user folder>/quorv/quorv.pdf and prints the paper's path.\n";
    } else {
        text += "Composes the exam paper from <program folder>/qvd/exam.txt into\n"
                "<user folder>/quorv/quorv.pdf and shows it in a window.\n";
    }
    text += "\n"
            "  --program-folder DIR  the folder that holds qvd/\n"
            "                        (default " +
            GetProgramAppFolder() +
            ")\n"
            "  --user-folder DIR     the folder in which quorv/ is made\n"
            "                        (default " +
            GetUserAppFolder() +
            ")\n"
            "  --share-images        embed an image file drawn several times only once\n";
    if (kind == ProgramKind::Build) {
        text += "  --strict              exit with status 1 if anything could not be used\n"
                "                        (the paper is written all the same)\n";
    }
    text += "  --help                show this help and exit\n"
            "  --version             show the version and exit\n";
    return text;
}

std::string VersionText(ProgramKind kind) {
    return std::string(ProgramName(kind)) + " " QUORVANE_VERSION "\n";
}

void ApplyFolderOverrides(const CommandLineOptions& options) {
    if (options.programFolder) {
        SetProgramAppFolderOverride(options.programFolder);
    }
    if (options.userFolder) {
        SetUserAppFolderOverride(options.userFolder);
    }
}

} // namespace quorvane
