/*
 * Turns the arguments of the two programs into CommandLineOptions, and those options into a
 * PaperRequest. ParseCommandLine has MakeApp bind a CLI11 parser to the result's options, reads
 * the option names back from that parser, lets Normalise rewrite the arguments with them, and only
 * then parses. UsageText builds the same parser, so help and parsing share one set of option
 * definitions. Arguments that CLI11 or Normalise rejects come back as text in the result's error.
 * PaperRequestFrom and ApplyFolderOverrides work on the finished options and check nothing again.
 */
#include "app/CommandLine.h"

#include "fs/Folders.h"
#include "sheet/AnswerSheetLayout.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <string_view>

namespace quorvane {

namespace {

constexpr std::string_view kOptionPrefix = "--";
constexpr std::size_t kHelpColumnWidth = 24;

// "Usage: NAME [OPTION]..." first, then what the program does, then the options, as GNU
// programs print it (help2man reads that order).
class UsageFirstFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        std::string text = "Usage: " + name + " [OPTION]...\n";
        text += make_description(app);
        text += make_groups(app, mode);
        text += make_footer(app);
        return text;
    }
};

// Refuses an empty value, which would name the current folder by accident.
CLI::Validator NonEmpty(const std::string& what) {
    // CLI11 takes an empty return as acceptance and any other text as the error message. The
    // lambda copies `what`, since the validator outlives this call.
    return CLI::Validator(
        [what](std::string& value) { return value.empty() ? "needs " + what : std::string(); }, "",
        "non-empty");
}

constexpr std::string_view kAllPapers = "all";

// The values --paper takes.
std::vector<std::string> PaperNames() {
    // Built from kPaperKindsOfAll, so a kind added there is accepted by --paper at once; the help
    // text in MakeApp names the kinds by hand and has to be extended separately.
    std::vector<std::string> names;
    for (const PaperKind kind : kPaperKindsOfAll) {
        names.emplace_back(PaperKindName(kind));
    }
    names.emplace_back(kAllPapers);
    return names;
}

// A name that is neither "all" nor a kind adds nothing, which relies on MakeApp's IsMember check
// having refused it. Repeats are kept: "student" followed by "all" puts the student paper in the
// list twice.
void AddPapers(const std::string& name, std::vector<PaperKind>& papers) {
    if (name == kAllPapers) {
        papers.insert(papers.end(), std::begin(kPaperKindsOfAll), std::end(kPaperKindsOfAll));
    } else if (const std::optional<PaperKind> kind = PaperKindFromName(name)) {
        papers.push_back(*kind);
    }
}

// The options of one program, bound to `options`. The app keeps pointers into `options`, so
// both must stay where they are while it parses.
std::unique_ptr<CLI::App> MakeApp(ProgramKind kind, CommandLineOptions& options) {
    auto app = std::make_unique<CLI::App>(
        kind == ProgramKind::Build
            ? "Composes the exam paper from <program folder>/qvd/exam.txt into\n"
              "<user folder>/quorv/quorv.pdf and prints the paper's path. With --paper,\n"
              "writes the papers asked for beside it (quorv-student.pdf,\n"
              "quorv-solutions.pdf, quorv-key.pdf, quorv-answer-sheet.pdf with its\n"
              "layout file quorv-answer-sheet.json) and prints each path on a line."
            : "Composes the exam paper from <program folder>/qvd/exam.txt into\n"
              "<user folder>/quorv/quorv.pdf and shows it in a window.",
        ProgramName(kind));
    app->formatter(std::make_shared<UsageFirstFormatter>());
    app->get_formatter()->column_width(kHelpColumnWidth);
    // Removes CLI11's built-in help flag, which would end the parse with an exception and whose
    // name would clash with the plain --help flag added below.
    app->set_help_flag();
    app->allow_extras(false);

    app->add_option("--program-folder", options.programFolder,
                    "the folder that holds qvd/\n(default " + GetProgramAppFolder() + ")")
        ->type_name("DIR")
        ->check(NonEmpty("a folder"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--user-folder", options.userFolder,
                    "the folder in which quorv/ is made\n(default " + GetUserAppFolder() + ")")
        ->type_name("DIR")
        ->check(NonEmpty("a folder"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_flag("--share-images", options.shareImages,
                  "embed an image file drawn several times only once");
    app->add_flag("--embed-fonts", options.embedFonts,
                  "embed subsets of the Korean fonts NanumGothic Bold\n"
                  "and NanumGothicCoding Bold, so that the paper looks\n"
                  "the same where they are not installed");
    app->add_option("--font-folder", options.fontFolder,
                    "take the fonts to embed from DIR (NanumGothicBold.ttf,\n"
                    "NanumGothicCodingBold.ttf) instead of from fontconfig")
        ->type_name("DIR")
        ->check(NonEmpty("a folder"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // CLI11 calls this function once with all the values given, so AddPapers appends them in the
    // order typed. The empty description keeps the validator's list of names out of the help line,
    // where CLI11 would add it after KIND.
    app->add_option_function<std::vector<std::string>>(
           "--paper",
           [&options](const std::vector<std::string>& names) {
               for (const std::string& name : names) {
                   AddPapers(name, options.papers);
               }
           },
           "write this paper instead of the teacher paper alone:\n"
           "teacher, student, solutions, key, answer-sheet or\n"
           "all; may be given several times")
        ->type_name("KIND")
        ->check(CLI::IsMember(PaperNames()).description(""))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app->add_option("--choices", options.choices,
                    "the answer sheet's bubbles per objective question:\n"
                    "4 or 5 (default 5)")
        ->type_name("N")
        ->check(CLI::IsMember({kMinChoices, kMaxChoices}).description(""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--forms", options.forms,
                    "write the student, solutions and key papers in N\n"
                    "forms (2 to 5: A, B, ...), each in its own order, and\n"
                    "the form map quorv-forms.pdf and quorv-forms.csv")
        ->type_name("N")
        ->check(CLI::Range(kMinForms, kMaxForms).description(""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--seed", options.seed,
                    "choose another deal of the forms (default 0)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber.description(""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--title", options.title,
                    "the papers' title (default: the exam list's\n\"title\", else the fixed title)")
        ->type_name("TEXT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--subtitle", options.subtitle,
                    "the papers' subtitle (default: the exam list's\n\"subtitle\", else the fixed "
                    "subtitle)")
        ->type_name("TEXT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // In the window program these two names are unknown, so giving one ends in ParseCommandLine's
    // "unexpected argument" error.
    if (kind == ProgramKind::Build) {
        app->add_flag("--strict", options.strict,
                      "exit with status 1 if anything could not be used\n"
                      "(the paper is written all the same)");
        app->add_flag("--check", options.check,
                      "check the exam list, its image files, and the\n"
                      "titles and fonts the build would use; write\n"
                      "nothing; exit with status 1 if anything was found");
    }
    // Both only set a bool: the parse goes on, so a wrong argument beside --help is still reported
    // as an error.
    app->add_flag("--help", options.help, "show this help and exit");
    app->add_flag("--version", options.version, "show the version and exit");
    return app;
}

// The long names of the app's options that take a value, and of those that take none.
struct OptionNames {
    std::vector<std::string> withValue;
    std::vector<std::string> flags;
};

// A flag can do without a value, so its minimum is 0 and it goes to flags; an option that needs
// one goes to withValue. Reading this from the app means a new option in MakeApp needs no second
// entry here.
OptionNames NamesOf(const CLI::App& app) {
    OptionNames names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            (option->get_expected_min() > 0 ? names.withValue : names.flags)
                .push_back(std::string(kOptionPrefix) + name);
        }
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Joins every "--name VALUE" of an option with a value into "--name=VALUE", so that a value
// is always the next argument, as with getopt, even one that starts with a dash. Returns an
// error for a flag given "=value", which the parser would otherwise read as a boolean.
std::string Normalise(const std::vector<std::string>& args, const OptionNames& names,
                      std::vector<std::string>& joined) {
    // For example, --title -x --strict becomes --title=-x --strict. A value is taken whatever it
    // looks like, so --title --strict sets the title to "--strict" and leaves the flag unset.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        // Only the first equals sign counts: --strict=false is refused as "option --strict takes
        // no value", while --title=a=b passes through unchanged.
        const std::size_t equals = argument.find('=');
        if (argument.starts_with(kOptionPrefix) && equals != std::string::npos &&
            Contains(names.flags, std::string_view(argument).substr(0, equals))) {
            return "option " + argument.substr(0, equals) + " takes no value";
        }
        // An option with a value at the very end has nothing to join and is passed on bare, so
        // that the parser reports the missing value.
        if (Contains(names.withValue, argument) && i + 1 < args.size()) {
            joined.push_back(argument + "=" + args[++i]);
        } else {
            joined.push_back(argument);
        }
    }
    return {};
}

} // namespace

const char* ProgramName(ProgramKind kind) {
    return kind == ProgramKind::Build ? "quorvane-build" : "quorvane";
}

CommandLineParse ParseCommandLine(const std::vector<std::string>& args, ProgramKind kind) {
    CommandLineParse result;
    const std::unique_ptr<CLI::App> app = MakeApp(kind, result.options);
    std::vector<std::string> joined;
    result.error = Normalise(args, NamesOf(*app), joined);
    if (!result.error.empty()) {
        return result;
    }
    // The parser skips the first entry as the program's name; without it the first real argument
    // would be lost.
    std::vector<char*> argv{const_cast<char*>(ProgramName(kind))};
    // The reference matters: argv keeps pointers into the strings of joined, so a copy would leave
    // them dangling, and joined must not change before parse returns.
    for (std::string& argument : joined) {
        argv.push_back(argument.data());
    }
    // ExtrasError derives from ParseError, so its handler has to come first to be reached.
    try {
        app->parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ExtrasError&) {
        // The parser's own message lists them last first.
        result.error = "unexpected argument";
        for (const std::string& extra : app->remaining()) {
            result.error += " " + extra;
        }
    } catch (const CLI::ParseError& error) {
        result.error = error.what();
        // An empty error means success to the caller, so a parse error without text still needs
        // some words.
        if (result.error.empty()) {
            result.error = "arguments not accepted";
        }
    }
    return result;
}

std::string UsageText(ProgramKind kind) {
    CommandLineOptions unused;
    return MakeApp(kind, unused)->help();
}

std::string VersionText(ProgramKind kind) {
    return std::string(ProgramName(kind)) + " " QUORVANE_VERSION "\n";
}

bool AsksForPapers(const CommandLineOptions& options) {
    // Title, subtitle and forms count by being present, whatever they hold. The seed, choices,
    // font and image options alone do not count: --seed 3 by itself gives false.
    return !options.papers.empty() || options.title || options.subtitle || options.forms;
}

PaperRequest PaperRequestFrom(const CommandLineOptions& options) {
    PaperRequest request;
    if (!options.papers.empty()) {
        request.papers = options.papers;
    } else if (options.forms) {
        request.papers.assign(std::begin(kPaperKindsOfAll), std::end(kPaperKindsOfAll));
    }
    // 0 stands for no forms, which no accepted --forms value can equal.
    request.formCount = options.forms.value_or(0);
    request.seed = options.seed;
    request.title = options.title;
    request.subtitle = options.subtitle;
    request.programFolder = options.programFolder.value_or(std::string());
    request.userFolder = options.userFolder.value_or(std::string());
    request.shareImages = options.shareImages;
    request.embedFonts = options.embedFonts;
    request.fontFolder = options.fontFolder.value_or(std::string());
    request.choices = options.choices;
    return request;
}

// A folder not given makes no call at all, so an override set earlier is left as it is.
void ApplyFolderOverrides(const CommandLineOptions& options) {
    if (options.programFolder) {
        SetProgramAppFolderOverride(options.programFolder);
    }
    if (options.userFolder) {
        SetUserAppFolderOverride(options.userFolder);
    }
}

} // namespace quorvane
