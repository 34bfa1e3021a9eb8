/*
 * Passes argument lists to ParseCommandLine and checks the resulting options, or the error text
 * when the arguments are refused; an empty error means accepted. The ProgramKind decides which
 * options exist, since the build program takes some that the window program refuses. Accepted
 * options are then followed into PaperRequestFrom and AsksForPapers, which turn them into the
 * papers to make, and into ApplyFolderOverrides. That last call changes state shared by the whole
 * process, so its test has to undo it.
 */
#include "app/CommandLine.h"

#include "fs/Folders.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The expected value is a whole CommandLineOptions, but the loop compares just the six fields that
// Folders and Flags can set. An option added to these rows needs its own EXPECT line there.
struct AcceptedRow {
    const char* name;
    ProgramKind kind;
    std::vector<std::string> args;
    CommandLineOptions expected;
};

// nullopt stands for an option that was not given. The other fields keep their defaults, so a row
// also states that no flag was switched on.
CommandLineOptions Folders(std::optional<std::string> program, std::optional<std::string> user) {
    CommandLineOptions options;
    options.programFolder = std::move(program);
    options.userFolder = std::move(user);
    return options;
}

// Four parameters of the same type: swapped arguments still compile, so keep the order share
// images, strict, help, version.
CommandLineOptions Flags(bool shareImages, bool strict, bool help, bool version) {
    CommandLineOptions options;
    options.shareImages = shareImages;
    options.strict = strict;
    options.help = help;
    options.version = version;
    return options;
}

TEST(CommandLine, AcceptsItsOptions) {
    // A folder option takes the next argument whatever it looks like, so "--program-folder --help"
    // names a folder called "--help" and leaves help off. With "=", the rest of the argument is
    // the value, spaces included. Parsing goes on after --version, which is why strict is set in
    // the last row.
    const AcceptedRow rows[] = {
        {"nothing", ProgramKind::Window, {}, {}},
        {"folders",
         ProgramKind::Build,
         {"--program-folder", "/p", "--user-folder", "/u"},
         Folders("/p", "/u")},
        {"folders with =",
         ProgramKind::Window,
         {"--program-folder=/p q", "--user-folder=u"},
         Folders("/p q", "u")},
        {"last value wins",
         ProgramKind::Build,
         {"--user-folder", "/a", "--user-folder", "/b"},
         Folders(std::nullopt, "/b")},
        {"a folder that looks like an option",
         ProgramKind::Build,
         {"--program-folder", "--help"},
         Folders("--help", std::nullopt)},
        {"share images", ProgramKind::Window, {"--share-images"}, Flags(true, false, false, false)},
        {"strict", ProgramKind::Build, {"--strict"}, Flags(false, true, false, false)},
        {"help", ProgramKind::Window, {"--help"}, Flags(false, false, true, false)},
        {"version", ProgramKind::Build, {"--version", "--strict"}, Flags(false, true, false, true)},
    };
    for (const AcceptedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineParse parse = ParseCommandLine(row.args, row.kind);
        EXPECT_EQ(parse.error, "");
        EXPECT_EQ(parse.options.programFolder, row.expected.programFolder);
        EXPECT_EQ(parse.options.userFolder, row.expected.userFolder);
        EXPECT_EQ(parse.options.shareImages, row.expected.shareImages);
        EXPECT_EQ(parse.options.strict, row.expected.strict);
        EXPECT_EQ(parse.options.help, row.expected.help);
        EXPECT_EQ(parse.options.version, row.expected.version);
    }
}

TEST(CommandLine, EmbeddedFontsAndTheirFolder) {
    struct Row {
        const char* name;
        ProgramKind kind;
        std::vector<std::string> args;
        bool embedFonts;
        std::optional<std::string> fontFolder;
    };
    // The two options are independent: a font folder alone is stored but does not switch embedding
    // on, and embedding needs no folder.
    const Row rows[] = {
        {"neither", ProgramKind::Build, {}, false, std::nullopt},
        {"embed", ProgramKind::Window, {"--embed-fonts"}, true, std::nullopt},
        {"embed from a folder",
         ProgramKind::Build,
         {"--embed-fonts", "--font-folder", "/fonts"},
         true,
         "/fonts"},
        {"folder with =, last wins",
         ProgramKind::Window,
         {"--font-folder=/a", "--font-folder=/b b"},
         false,
         "/b b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineParse parse = ParseCommandLine(row.args, row.kind);
        EXPECT_EQ(parse.error, "");
        EXPECT_EQ(parse.options.embedFonts, row.embedFonts);
        EXPECT_EQ(parse.options.fontFolder, row.fontFolder);
        // Embedding fonts must not switch on image sharing as a side effect.
        EXPECT_FALSE(parse.options.shareImages);
    }
}

TEST(CommandLine, ChoicesOfTheAnswerSheet) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int choices; // 0: refused
    };
    // Just 4 and 5 are accepted, and 5 holds when the option is absent. The neighbours 3 and 6
    // mark both ends of the range.
    const Row rows[] = {
        {"default", {}, 5},
        {"four", {"--choices", "4"}, 4},
        {"five, with =", {"--choices=5"}, 5},
        {"last wins", {"--choices", "4", "--choices", "5"}, 5},
        {"three", {"--choices", "3"}, 0},
        {"six", {"--choices=6"}, 0},
        {"not a number", {"--choices", "four"}, 0},
        {"missing", {"--choices"}, 0},
    };
    for (const ProgramKind kind : {ProgramKind::Build, ProgramKind::Window}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const CommandLineParse parse = ParseCommandLine(row.args, kind);
            if (row.choices == 0) {
                // The error must name the option, not merely the bad value, so "--choices four"
                // gives a message containing "--choices".
                EXPECT_NE(parse.error.find("--choices"), std::string::npos) << parse.error;
                // The options of a refused line are not examined; a caller has to look at the
                // error first.
                continue;
            }
            EXPECT_EQ(parse.error, "");
            EXPECT_EQ(parse.options.choices, row.choices);
            // The number must also survive the step from options to request, the default 5
            // included.
            EXPECT_EQ(PaperRequestFrom(parse.options).choices, row.choices);
            // Alone it asks for no paper: the run stays the specified one.
            EXPECT_FALSE(AsksForPapers(parse.options));
        }
    }
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    struct Row {
        const char* name;
        ProgramKind kind;
        std::vector<std::string> args;
        // A part of the message that must appear, so the rest of the wording can change without
        // breaking the test.
        const char* errorPart;
    };
    // An empty value after "=" is refused like a missing one, and a flag refuses any value, even
    // "yes". In the last row the valid --help does not hide the bad option after it.
    const Row rows[] = {
        {"unknown option", ProgramKind::Build, {"--bogus"}, "--bogus"},
        {"single dash", ProgramKind::Window, {"-h"}, "-h"},
        {"strict in the window program", ProgramKind::Window, {"--strict"}, "--strict"},
        {"positional argument", ProgramKind::Build, {"exam.txt"}, "exam.txt"},
        {"missing folder", ProgramKind::Build, {"--program-folder"}, "--program-folder"},
        {"empty folder", ProgramKind::Window, {"--user-folder="}, "--user-folder"},
        {"value for a flag", ProgramKind::Build, {"--strict=yes"}, "--strict"},
        {"value for embedding", ProgramKind::Window, {"--embed-fonts=no"}, "--embed-fonts"},
        {"empty font folder", ProgramKind::Build, {"--font-folder="}, "--font-folder"},
        {"missing font folder", ProgramKind::Window, {"--font-folder"}, "--font-folder"},
        {"Qt's own option", ProgramKind::Window, {"-platform", "offscreen"}, "-platform"},
        {"good then bad", ProgramKind::Build, {"--help", "--nope"}, "--nope"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineParse parse = ParseCommandLine(row.args, row.kind);
        EXPECT_NE(parse.error.find(row.errorPart), std::string::npos) << parse.error;
    }
}

TEST(CommandLine, CheckBelongsToTheBuildProgram) {
    struct Row {
        const char* name;
        ProgramKind kind;
        std::vector<std::string> args;
        bool accepted;
        // Compared only for accepted rows; in the refused ones the false is a filler.
        bool check;
    };
    const Row rows[] = {
        {"absent", ProgramKind::Build, {"--strict"}, true, false},
        {"given", ProgramKind::Build, {"--check"}, true, true},
        {"with folders", ProgramKind::Build, {"--check", "--program-folder", "/p"}, true, true},
        {"with a value", ProgramKind::Build, {"--check=1"}, false, false},
        {"in the window program", ProgramKind::Window, {"--check"}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineParse parse = ParseCommandLine(row.args, row.kind);
        EXPECT_EQ(parse.error.empty(), row.accepted) << parse.error;
        if (row.accepted) {
            EXPECT_EQ(parse.options.check, row.check);
        }
    }
    // The usage text has to agree with the parser: the window program refuses --check, so its help
    // must not offer it.
    EXPECT_NE(UsageText(ProgramKind::Build).find("--check"), std::string::npos);
    EXPECT_EQ(UsageText(ProgramKind::Window).find("--check"), std::string::npos);
}

TEST(CommandLine, UsageNamesTheOptionsOfEachProgram) {
    const std::string build = UsageText(ProgramKind::Build);
    const std::string window = UsageText(ProgramKind::Window);
    // These are common to both programs. An option that takes a value is searched for with its
    // placeholder, so "--font-folder" without DIR would fail.
    for (const char* option : {"--program-folder DIR", "--user-folder DIR", "--share-images",
                               "--embed-fonts", "--font-folder DIR", "--help", "--version"}) {
        EXPECT_NE(build.find(option), std::string::npos) << option;
        EXPECT_NE(window.find(option), std::string::npos) << option;
    }
    EXPECT_NE(build.find("--strict"), std::string::npos);
    EXPECT_EQ(window.find("--strict"), std::string::npos);
    EXPECT_TRUE(build.starts_with("Usage: quorvane-build "));
    // The space after the name matters: without it, "Usage: quorvane-build" would pass as the
    // window program's text too.
    EXPECT_TRUE(window.starts_with("Usage: quorvane "));
    // The whole output is compared, newline included, so a new version number has to be entered
    // here as well.
    EXPECT_EQ(VersionText(ProgramKind::Build), "quorvane-build 1.0.0.1\n");
    EXPECT_EQ(VersionText(ProgramKind::Window), "quorvane 1.0.0.1\n");
}

TEST(CommandLine, FoldersGivenReplaceThePlatformFoldersAndOnlyThose) {
    // Read before any override is set, because afterwards the platform's own folder can no longer
    // be told from a replaced one.
    const std::string platformUser = GetUserAppFolder();
    ApplyFolderOverrides(Folders("/srv/exam", std::nullopt));
    EXPECT_EQ(GetProgramAppFolder(), "/srv/exam");
    EXPECT_EQ(GetUserAppFolder(), platformUser);
    // A missing folder means "leave it alone", not "reset it": the program folder from the first
    // call is still in force after this one.
    ApplyFolderOverrides(Folders(std::nullopt, "/home/t/out"));
    EXPECT_EQ(GetProgramAppFolder(), "/srv/exam");
    EXPECT_EQ(GetUserAppFolder(), "/home/t/out");
    // ApplyFolderOverrides cannot clear an override, as nullopt changes nothing there, so the
    // setters are called directly. Without this, later tests in the process would still see
    // /srv/exam.
    SetProgramAppFolderOverride(std::nullopt);
    SetUserAppFolderOverride(std::nullopt);
}

} // namespace
} // namespace quorvane

namespace quorvane {
namespace {

TEST(CommandLine, PapersAndTitles) {
    using enum PaperKind;
    struct Row {
        const char* name;
        ProgramKind kind;
        std::vector<std::string> args;
        std::vector<PaperKind> papers;
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
    };
    // Repeated --paper options add up in the order given, while a repeated title replaces the
    // earlier one. "all" expands to five kinds in a fixed order, and the subtitle "-c" shows that
    // a text may start with a dash.
    const Row rows[] = {
        {"none", ProgramKind::Build, {}, {}, std::nullopt, std::nullopt},
        {"one", ProgramKind::Build, {"--paper", "key"}, {Key}, std::nullopt, std::nullopt},
        {"repeated, in order",
         ProgramKind::Window,
         {"--paper=student", "--paper", "teacher"},
         {Student, Teacher},
         std::nullopt,
         std::nullopt},
        {"all: the four papers and the answer sheet",
         ProgramKind::Build,
         {"--paper", "all"},
         {Teacher, Student, Solutions, Key, AnswerSheet},
         std::nullopt,
         std::nullopt},
        {"the answer sheet",
         ProgramKind::Window,
         {"--paper=answer-sheet"},
         {AnswerSheet},
         std::nullopt,
         std::nullopt},
        {"titles, last wins",
         ProgramKind::Build,
         {"--title", "a", "--title=b", "--subtitle", "-c"},
         {},
         "b",
         "-c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineParse parse = ParseCommandLine(row.args, row.kind);
        EXPECT_EQ(parse.error, "");
        EXPECT_EQ(parse.options.papers, row.papers);
        EXPECT_EQ(parse.options.title, row.title);
        EXPECT_EQ(parse.options.subtitle, row.subtitle);
        // A title or subtitle alone already asks for papers. In the "titles" row no paper is
        // named, so AsksForPapers is true and the request below falls back to Teacher.
        EXPECT_EQ(AsksForPapers(parse.options),
                  !row.papers.empty() || row.title.has_value() || row.subtitle.has_value());
        const PaperRequest request = PaperRequestFrom(parse.options);
        EXPECT_EQ(request.papers,
                  row.papers.empty() ? std::vector<PaperKind>{Teacher} : row.papers);
        EXPECT_EQ(request.title, row.title);
    }
    // Kinds are matched exactly: case counts, the answer sheet is written with a hyphen, and an
    // empty kind is an error instead of the default.
    for (const char* refused : {"answers", "ALL", "", "answer_sheet"}) {
        SCOPED_TRACE(refused);
        EXPECT_NE(ParseCommandLine({"--paper", refused}, ProgramKind::Build).error, "");
    }
    const std::string usage = UsageText(ProgramKind::Build);
    for (const char* option : {"--paper KIND", "--title TEXT", "--subtitle TEXT"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
} // namespace quorvane

namespace quorvane {
namespace {

TEST(CommandLine, FormsAndTheirSeed) {
    struct Row {
        std::vector<std::string> args;
        std::optional<int> forms;
        std::uint64_t seed;
        bool accepted;
    };
    // Forms run from 2 to 5, with 1 and 6 refused on either side. The seed uses all 64 unsigned
    // bits: 18446744073709551615 is the largest value, and "-1" must be refused instead of
    // wrapping round to it. A seed that is not given is 0.
    const Row rows[] = {
        {{"--forms", "2"}, 2, 0, true},
        {{"--forms=5", "--seed", "12"}, 5, 12, true},
        {{"--forms", "3", "--forms", "4"}, 4, 0, true},
        {{"--seed", "18446744073709551615", "--forms", "2"}, 2, 18446744073709551615ULL, true},
        {{"--forms", "1"}, std::nullopt, 0, false},
        {{"--forms", "6"}, std::nullopt, 0, false},
        {{"--forms", "two"}, std::nullopt, 0, false},
        {{"--forms"}, std::nullopt, 0, false},
        {{"--seed", "-1", "--forms", "2"}, std::nullopt, 0, false},
        {{"--seed", "x"}, std::nullopt, 0, false},
    };
    for (const Row& row : rows) {
        // The rows have no name, so the joined arguments label a failure.
        std::string joined;
        for (const std::string& arg : row.args) {
            joined += arg + " ";
        }
        SCOPED_TRACE(joined);
        for (const ProgramKind kind : {ProgramKind::Build, ProgramKind::Window}) {
            const CommandLineParse parse = ParseCommandLine(row.args, kind);
            EXPECT_EQ(parse.error.empty(), row.accepted) << parse.error;
            // Refused rows carry filler values for forms and seed, which are not compared.
            if (row.accepted) {
                EXPECT_EQ(parse.options.forms, row.forms);
                EXPECT_EQ(parse.options.seed, row.seed);
            }
        }
    }
}

TEST(CommandLine, FormsAskForEveryPaperUnlessPapersAreNamed) {
    const CommandLineParse alone = ParseCommandLine({"--forms", "3", "--seed", "9"}, ProgramKind::Build);
    ASSERT_EQ(alone.error, "");
    EXPECT_TRUE(AsksForPapers(alone.options));
    const PaperRequest all = PaperRequestFrom(alone.options);
    // Forms change the default: with no paper named, the request holds every kind in
    // kPaperKindsOfAll, where a title alone would give just Teacher.
    EXPECT_EQ(all.papers, std::vector<PaperKind>(std::begin(kPaperKindsOfAll), std::end(kPaperKindsOfAll)));
    EXPECT_EQ(all.formCount, 3);
    EXPECT_EQ(all.seed, 9U);

    const CommandLineParse named =
        ParseCommandLine({"--paper", "key", "--forms", "2"}, ProgramKind::Build);
    ASSERT_EQ(named.error, "");
    // A named paper wins over that default, so two forms of the key do not bring in the other
    // papers.
    EXPECT_EQ(PaperRequestFrom(named.options).papers, std::vector<PaperKind>{PaperKind::Key});

    // A seed without forms is accepted but asks for nothing: the form count stays 0 and
    // AsksForPapers is false.
    const CommandLineParse none = ParseCommandLine({"--seed", "4"}, ProgramKind::Build);
    ASSERT_EQ(none.error, "");
    EXPECT_EQ(PaperRequestFrom(none.options).formCount, 0);
    EXPECT_FALSE(AsksForPapers(none.options));
}

} // namespace
} // namespace quorvane
