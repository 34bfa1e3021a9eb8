// The manual pages written at build time: one per program, current with its --help.
#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::BuiltPrograms;
using testing::Program;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempFolder;
namespace fs = std::filesystem;

fs::path PagePath(const Program& program) {
    return fs::path(QUORVANE_MAN_DIR) / (std::string(program.name) + ".1");
}

// The page's text with the roff escapes that break up words removed: "\-" as "-", font
// changes and italic corrections dropped.
std::string PlainText(const std::string& roff) {
    static const std::regex font(R"(\\f(\[[^\]]*\]|\(..|.))");
    static const std::regex correction(R"(\\[,/&])");
    static const std::regex minus(R"(\\-)");
    std::string text = std::regex_replace(roff, font, "");
    text = std::regex_replace(text, correction, "");
    return std::regex_replace(text, minus, "-");
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Whether the page has the section: help2man quotes the names of more than one word.
bool HasSection(const std::string& page, const std::string& name) {
    return page.find("\n.SH " + name + "\n") != std::string::npos ||
           page.find("\n.SH \"" + name + "\"\n") != std::string::npos;
}

// The tags of the page's ".TP" paragraphs, the lines that name each option it describes.
std::vector<std::string> ParagraphTags(const std::string& page) {
    std::vector<std::string> tags;
    const std::vector<std::string> lines = testing::Lines(page);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == ".TP") {
            tags.push_back(lines[i + 1]);
        }
    }
    return tags;
}

// Whether text names the option as a whole word ("--paper" is not in "--papers").
bool NamesOption(const std::string& text, const std::string& option) {
    for (auto at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        if (end == text.size() ||
            !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) {
            return true;
        }
    }
    return false;
}

TEST(ManPage, DescribesEveryOptionOfTheProgramsHelp) {
    TempFolder temp;
    for (const Program& program : BuiltPrograms()) {
        SCOPED_TRACE(program.name);
        const std::vector<std::string> tags = ParagraphTags(PlainText(ReadFile(PagePath(program))));
        ASSERT_FALSE(tags.empty()) << PagePath(program);
        const std::set<std::string> options =
            testing::LongOptions(testing::HelpText(program, temp.path));
        // The options every version of the programs has, so that a help the parser cannot
        // read fails here rather than passing with nothing to check.
        for (const char* always : {"--program-folder", "--user-folder", "--help", "--version"}) {
            EXPECT_TRUE(options.contains(always)) << always;
        }
        for (const std::string& option : options) {
            EXPECT_TRUE(std::ranges::any_of(
                tags, [&](const std::string& tag) { return NamesOption(tag, option); }))
                << option << " has no paragraph of its own in the page";
        }
    }
}

TEST(ManPage, CarriesTheVersionAndTheSectionsTheHelpCannot) {
    TempFolder temp;
    for (const Program& program : BuiltPrograms()) {
        SCOPED_TRACE(program.name);
        const std::string name = program.name;
        const std::string page = PlainText(ReadFile(PagePath(program)));
        const testing::ProcessResult version = RunProcess(program.path, {"--version"}, temp.path);
        ASSERT_EQ(version.exitCode, 0) << version.err;
        EXPECT_EQ(version.out, name + " " QUORVANE_VERSION "\n");
        EXPECT_NE(page.find(".TH " + UpperCase(name) + " \"1\""), std::string::npos);
        EXPECT_NE(page.find(name + " " QUORVANE_VERSION), std::string::npos);
        EXPECT_NE(page.find("\n" + name + " - "), std::string::npos)
            << "the NAME line says what the program does";
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "PROGRAM FOLDER", "FILES",
                                    "EXIT STATUS", "ENVIRONMENT", "EXAMPLES", "SEE ALSO"}) {
            EXPECT_TRUE(HasSection(page, section)) << section;
        }
        // The default user folder in the help is shown as any reader's, not the builder's.
        if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
            EXPECT_EQ(page.find(std::string(home) + "/.local"), std::string::npos);
        }
    }
}

TEST(ManPage, InstalledCopyIsTheGzippedPageAndRendersWithoutWarnings) {
    TempFolder temp;
    for (const Program& program : BuiltPrograms()) {
        SCOPED_TRACE(program.name);
        const fs::path page = PagePath(program);
        const testing::ProcessResult unzipped =
            RunProcess("/bin/gzip", {"-dc", page.string() + ".gz"}, temp.path);
        ASSERT_EQ(unzipped.exitCode, 0) << unzipped.err;
        EXPECT_EQ(unzipped.out, ReadFile(page));
        if (!fs::exists("/usr/bin/man")) {
            continue;
        }
        // What lintian asks of a page: man and groff have nothing to say about it.
        const testing::ProcessResult rendered = RunProcess(
            "/usr/bin/man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page.string()},
            temp.path);
        EXPECT_EQ(rendered.exitCode, 0);
        EXPECT_EQ(rendered.err, "");
    }
}

TEST(ManPage, TheGradersPageDescribesItsOptionsInputFilesAndStatuses) {
    TempFolder temp;
    const Program grade{"quorvane-grade", QUORVANE_GRADE_EXE};
    const std::string page = PlainText(ReadFile(PagePath(grade)));
    const std::vector<std::string> tags = ParagraphTags(page);
    const std::set<std::string> options = testing::LongOptions(testing::HelpText(grade, temp.path));
    for (const char* always : {"--sheet", "--key", "--out", "--help", "--version"}) {
        EXPECT_TRUE(options.contains(always)) << always;
    }
    for (const std::string& option : options) {
        EXPECT_TRUE(std::ranges::any_of(
            tags, [&](const std::string& tag) { return NamesOption(tag, option); }))
            << option << " has no paragraph of its own in the page";
    }
    EXPECT_NE(page.find(".TH QUORVANE-GRADE \"1\""), std::string::npos);
    EXPECT_NE(page.find("\nquorvane-grade - "), std::string::npos);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "INPUT", "FILES", "EXIT STATUS",
                                "EXAMPLES", "SEE ALSO"}) {
        EXPECT_TRUE(HasSection(page, section)) << section;
    }
    if (fs::exists("/usr/bin/man")) {
        const testing::ProcessResult rendered = RunProcess(
            "/usr/bin/man",
            {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", PagePath(grade).string()},
            temp.path);
        EXPECT_EQ(rendered.exitCode, 0);
        EXPECT_EQ(rendered.err, "");
    }
}

} // namespace
} // namespace quorvane
