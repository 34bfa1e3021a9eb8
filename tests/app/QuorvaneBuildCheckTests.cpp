// quorvane-build's reports of what it cannot do whole: --check, a closed standard output, no
// user folder, the PDF library's page limit.
#include "AppTestSupport.h"
#include "BuildFolderTest.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>

namespace quorvane {
namespace {

using testing::Lines;
using testing::LooksLikePdf;
using testing::ProcessResult;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// The build system passes the program's path in as a macro holding a string literal, so the tests
// start the real executable and judge it by exit code, output and files.
constexpr const char* kBuildProgram = QUORVANE_BUILD_EXE;
constexpr const char* kTold = "quorvane-build: ";

// Question 305 with a height for each of its four parts. SetUp writes the images it needs, so a
// list holding just this entry checks clean, and a test gets one problem by changing one thing.
const std::string kSoundEntry =
    R"({"exam_key":305,"difficulty":"d1","answer_type_list":[{"answer_type":"obj",)"
    R"("exam_print_height":400,"obj_print_height":200,"answer_print_height":100,)"
    R"("explain_print_height":150}]})";

std::string ListOf(const std::string& entries) {
    // Entries are joined as they come, so the caller supplies the commas between them; an empty
    // string gives a valid list with no questions.
    return R"({"exam_list":[)" + entries + "]}";
}

// Each ASCII byte followed (little-endian) or preceded (big-endian) by a NUL.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string bytes;
    for (const char c : ascii) {
        // The NUL is built with a count because a "\0" literal turned into a string would end at
        // once and add nothing. One side must be a std::string too, or the two chars would be
        // added as numbers. '{' becomes 7B 00 or 00 7B, with no byte order mark in front.
        bytes += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return bytes;
}

class QuorvaneBuildCheckTest : public testing::BuildFolderTest {
protected:
    void SetUp() override {
        BuildFolderTest::SetUp();
        // Key 305 with type "obj" has its images before each test starts; tests that want a
        // missing image use another key or type, or remove a file.
        testing::WriteQuestionImages(programFolder(), 305, "obj");
    }

    // The result ends in a slash because callers append the file name as plain text, giving
    // ek-305/305-print-essay-exam.png. Joining it as a path with / adds no second slash.
    std::string examFolder(const std::string& key) const {
        return (programFolder() / "qvd" / "local_exam" / ("ek-" + key)).string() + "/";
    }
};

// One list holds all the faults, so this also proves that --check goes on after the first one.
// Questions are counted from 1: the sound entry is 1, the array below gives 2 to 7, and the last
// entry is 8.
TEST_F(QuorvaneBuildCheckTest, CheckNamesEveryKindOfProblemAndWritesNothing) {
    std::string text = R"({"exam_list":[)" + kSoundEntry + ",";
    const std::string entries[] = {
        // 2 to 4: heights
        R"({"exam_key":305,"answer_type_list":[{"answer_type":"obj","exam_print_height":-100000}]})",
        R"({"exam_key":305,"answer_type_list":[{"answer_type":"obj","exam_print_height":1e308}]})",
        R"({"exam_key":305,"answer_type_list":[{"answer_type":"obj","explain_print_height":4000}]})",
        // 5: a 64-bit key; 6: an unknown answer type; 7: a text key without its image
        R"({"exam_key":4294967296,"answer_type_list":[{"answer_type":"obj"}]})",
        R"({"exam_key":305,"answer_type_list":[{"answer_type":"essay"}]})",
        R"({"exam_key":305,"text_key":9,"text_height":100,"answer_type_list":[{"answer_type":"obj"}]})",
    };
    for (const std::string& entry : entries) {
        text += entry + ",";
    }
    // 8: sound, but followed by a NUL that cuts the rest of its block (spaces only, so the
    // list still reads).
    text += kSoundEntry;
    // Taken before the NUL is appended, so the size is exactly the offset the NUL will get.
    const std::size_t nulOffset = text.size();
    text += '\0';
    // Fills up to a block boundary so that the closing "]}" lands in a later block and is still
    // read. With the NUL at offset 1500 the text grows to 2048, and the report counts 1024 - 476 =
    // 548 bytes, the NUL included.
    text.resize((text.size() / 1024 + 1) * 1024, ' ');
    text += "]}";
    WriteFile(listFile(), text);

    const ProcessResult result = Run({"--check"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    const std::string atl = "answer_type_list[0].";
    // Key 4294967296 is 2 to the 32nd. The report is expected to look it up as 2147483648, 2 to
    // the 31st, in folder and file names alike, and not as the 0 that dropping the high bits would
    // give.
    const std::string big = "2147483648";
    // The order matters, as the lines are compared as a whole: first the NUL warning about the
    // file's bytes, then the warnings by question, then the missing images by question. Questions
    // 2 to 4 have their images, so only their heights are told; question 7's text image is told in
    // both groups.
    const std::vector<std::string> expected = {
        "warning: question 8: a NUL byte at offset " + std::to_string(nulOffset) +
            " cuts off the rest of its 1,024-byte block (" +
            std::to_string(1024 - nulOffset % 1024) + " bytes are not read)",
        "warning: question 2, " + atl +
            "exam_print_height: -100000 is negative (-22881.5 points): the image is drawn "
            "upside down, reaching up from its place",
        "warning: question 3, " + atl +
            "exam_print_height: 1e+308 is outside the 32-bit range: it is read as -2147483648 "
            "(-491376480.0 points)",
        "warning: question 4, " + atl +
            "explain_print_height: 4000 is 915.3 points, taller than a column (702.8 points): "
            "the section is shrunk to fit one",
        "warning: question 5, exam_key: 4294967296 does not fit a 32-bit integer: it names "
        "another folder",
        "warning: question 6, " + atl +
            "answer_type: \"essay\" is none of obj, sbj, des: the question gets no heights",
        "warning: question 7, text_key: its text image " +
            (programFolder() / "qvd/local_text/tk-9/9-print-text.png").string() +
            " is missing or not a regular file",
        "question 5: missing image file " + examFolder(big) + big + "-print-obj-exam.png",
        "question 5: missing image file " + examFolder(big) + big + "-print-obj-answer.png",
        "question 5: missing image file " + examFolder(big) + big + "-print-obj-explain.png",
        "question 6: missing image file " + examFolder("305") + "305-print-essay-exam.png",
        "question 6: missing image file " + examFolder("305") + "305-print-essay-answer.png",
        "question 6: missing image file " + examFolder("305") + "305-print-essay-explain.png",
        "question 7: missing image file " +
            (programFolder() / "qvd/local_text/tk-9/9-print-text.png").string(),
    };
    std::vector<std::string> told;
    for (const std::string& line : expected) {
        told.push_back(kTold + line);
    }
    EXPECT_EQ(Lines(result.err), told);
    // Not even the user folder may appear: --check must stop short of creating it.
    EXPECT_FALSE(fs::exists(userFolder()));
}

TEST_F(QuorvaneBuildCheckTest, CheckSaysWhatWouldRefuseTheBuild) {
    const fs::path fonts = temp.path / "fonts";
    fs::create_directories(fonts);
    // Needs the Nanum fonts installed at this path; copy_file throws when the source is missing,
    // and the test fails there.
    fs::copy_file("/usr/share/fonts/truetype/nanum/NanumGothicCodingBold.ttf",
                  fonts / "NanumGothicCodingBold.ttf");
    // Opening a FIFO for reading normally blocks until somebody writes to it, so the program has
    // to look at the file's type first; otherwise this test would hang instead of failing.
    ASSERT_EQ(mkfifo((fonts / "NanumGothicBold.ttf").c_str(), 0600), 0);
    // One byte over the limit of 65535 that the messages name; each 'a' is one byte in UTF-8.
    const std::string tooLong(65536, 'a');
    const std::string sound = ListOf(kSoundEntry);
    // substr(1) drops the opening brace of the finished list, so the title member can be put in
    // front of "exam_list" inside the same object.
    const std::string longTitle = "{\"title\":\"" + tooLong + "\"," + sound.substr(1);
    // The raw string keeps the backslashes, so the file holds a JSON surrogate pair for U+1F600.
    // The --subtitle row below passes the same character as UTF-8 bytes.
    const std::string lossyTitle = R"({"title":"\ud83d\ude00",)" + sound.substr(1);
    struct Row {
        const char* name;
        std::string list;
        std::vector<std::string> extra;
        std::vector<std::string> told; // every line, without the program's name
    };
    // The rows come in contrasts. A character outside CP949 refuses the build when given as an
    // option, but is only a warning in the list's own title. A title that is too long, or a bad
    // font file, counts only when the chosen papers would use it, so the same list or folder
    // passes in a default run.
    const std::vector<Row> rows = {
        {"sound", sound, {"--paper", "all"}, {}},
        {"--title too long",
         sound,
         {"--title", tooLong},
         {"the build would refuse to start: the title is too long to draw (65536 bytes as UTF-8; "
          "at most 65535)"}},
        {"--subtitle outside CP949",
         sound,
         {"--subtitle", "\xF0\x9F\x98\x80"},
         {"the build would refuse to start: the subtitle cannot be written in CP949 (the PDF's "
          "Korean text)"}},
        {"the list's title too long where it is printed",
         longTitle,
         {"--paper", "key"},
         {"the build would refuse to start: the exam list's title is too long to draw (65536 "
          "bytes as UTF-8; at most 65535)"}},
        {"the list's title where the default run does not print it", longTitle, {}, {}},
        {"the list's title outside CP949",
         lossyTitle,
         {"--paper", "student"},
         {"warning: exam list, title: it holds characters CP949 has no code for; they are "
          "printed as \"?\""}},
        {"a FIFO for a font",
         sound,
         {"--paper", "student", "--font-folder", fonts.string()},
         {"the build would refuse to start: cannot load the font file " +
          (fonts / "NanumGothicBold.ttf").string() + ": it is not a regular file"}},
        {"the same font folder, no font embedded", sound, {"--font-folder", fonts.string()}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(listFile(), row.list);
        std::vector<std::string> args{"--check"};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const ProcessResult result = Run(args);
        // Under --check a mere warning also gives exit code 1, as the CP949 title row shows; a
        // build without --strict would let it pass.
        EXPECT_EQ(result.exitCode, row.told.empty() ? 0 : 1);
        std::vector<std::string> told;
        for (const std::string& line : row.told) {
            told.push_back(kTold + line);
        }
        EXPECT_EQ(Lines(result.err), told);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(userFolder()));
    }
}

TEST_F(QuorvaneBuildCheckTest, CheckCallsAFifoImageNoRegularFile) {
    const fs::path answer = fs::path(examFolder("305")) / "305-print-obj-answer.png";
    // mkfifo fails if the name exists, so the real image has to go first. The expected message
    // then differs from "missing image file": something is there, but it cannot be used.
    fs::remove(answer);
    ASSERT_EQ(mkfifo(answer.c_str(), 0600), 0);
    WriteFile(listFile(), ListOf(kSoundEntry));
    const ProcessResult result = Run({"--check"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Lines(result.err),
              std::vector<std::string>{std::string(kTold) + "question 1: image file " +
                                       answer.string() + " is not a regular file"});
}

TEST_F(QuorvaneBuildCheckTest, CheckOfWholeListsAndForeignEncodings) {
    const std::string list = listFile().string();
    const std::string sideMark = (programFolder() / "qvd" / "A001400721.png").string();
    struct Row {
        const char* name;
        std::string bytes;
        // Without questions the side mark is not needed: the empty list passes without it, while
        // the same removal with one question is an error.
        bool removeSideMark;
        int exitCode;
        std::vector<std::string> told;
    };
    const std::string notJson = "the exam list file " + list +
                                " is not valid JSON; the paper has "
                                "no questions";
    const std::string utf16Hint = " (the file is UTF-16 text: save the list as CP949)";
    // The position shows how far the parser got. A byte order mark fails at 1:1; little-endian
    // UTF-16 gets past '{' and fails on the NUL at 1:2; the list without its last brace ends in a
    // newline, so the error is at 2:1. Big-endian text starts with a NUL, so nothing is left to
    // parse and the file counts as unreadable or empty.
    const Row rows[] = {
        {"clean", ListOf(kSoundEntry), false, 0, {}},
        {"clean, empty list", ListOf(""), true, 0, {}},
        {"the side mark missing",
         ListOf(kSoundEntry),
         true,
         1,
         {"side mark: missing image file " + sideMark}},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF" + ListOf(kSoundEntry),
         false,
         1,
         {notJson + " (the file is UTF-8 with a byte order mark: save the list as CP949)",
          list + ":1:1: expected a value (a string, number, object, array, true, false or null)"}},
        {"UTF-16 little-endian",
         Utf16(ListOf(kSoundEntry), false),
         false,
         1,
         {notJson + utf16Hint,
          list + ":1:2: expected a member name in quotation marks or '}'"}},
        {"a brace missing on the last line",
         ListOf(kSoundEntry).substr(0, ListOf(kSoundEntry).size() - 1) + "\n",
         false,
         1,
         {notJson, list + ":2:1: expected ',' or '}'"}},
        {"UTF-16 big-endian",
         Utf16(ListOf(kSoundEntry), true),
         false,
         1,
         {"cannot read the exam list file " + list +
          " (missing, unreadable or empty); the paper has no questions" + utf16Hint}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(listFile(), row.bytes);
        // The rows share one program folder, so a file removed for one row stays gone for the
        // next. Two rows in turn remove the side mark; fs::remove just returns false when the file
        // is already gone.
        if (row.removeSideMark) {
            fs::remove(sideMark);
        } else {
            testing::WriteQuestionImages(programFolder(), 305, "obj");
        }
        const ProcessResult result = Run({"--check"});
        EXPECT_EQ(result.exitCode, row.exitCode);
        std::vector<std::string> told;
        for (const std::string& line : row.told) {
            told.push_back(kTold + line);
        }
        EXPECT_EQ(Lines(result.err), told);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(userFolder()));
    }
}

TEST_F(QuorvaneBuildCheckTest, WarningsAreToldByTheBuildAndFailItOnlyWhenStrict) {
    WriteFile(listFile(),
              ListOf(kSoundEntry +
                     R"(,{"exam_key":305,"answer_type_list":[{"answer_type":"obj",)"
                     R"("exam_print_height":-10,"obj_print_height":200,"answer_print_height":100,)"
                     R"("explain_print_height":150}]})"));
    const std::string warning =
        "quorvane-build: warning: question 2, answer_type_list[0].exam_print_height: -10 is "
        "negative (-2.3 points): the image is drawn upside down, reaching up from its place";
    // The same list is built both ways: the warning, the printed path and the PDF must be
    // identical in kind, and --strict changes the exit code alone.
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "plain");
        // Clears the previous round's paper, so the PDF found below must come from this run.
        fs::remove_all(userFolder());
        const ProcessResult result =
            Run(strict ? std::vector<std::string>{"--strict"} : std::vector<std::string>{});
        EXPECT_EQ(result.exitCode, strict ? 1 : 0);
        EXPECT_EQ(Lines(result.err), std::vector<std::string>{warning});
        EXPECT_EQ(result.out, outputFile().string() + "\n");
        EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
    }
}

// Runs the program with standard output a pipe that nobody reads, SIGPIPE at its default.
ProcessResult RunIntoClosedPipe(const std::vector<std::string>& args, const fs::path& scratch) {
    testing::RunOptions options;
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. The
    // program has to turn that into an ordinary write error to be able to report it.
    options.stdoutToClosedPipe = true;
    return testing::RunProcess(kBuildProgram, args, scratch, options);
}

TEST_F(QuorvaneBuildCheckTest, AClosedStandardOutputStillGetsThePaperSaved) {
    struct Row {
        const char* name;
        bool imagesFail; // the library's error lines go to standard output first
    };
    const Row rows[] = {{"only the path", false}, {"error lines, then the path", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(userFolder());
        WriteFile(listFile(),
                  ListOf(row.imagesFail
                             ? R"({"exam_key":77,"answer_type_list":[{"answer_type":"obj"}]})"
                             : kSoundEntry));
        const ProcessResult result = RunIntoClosedPipe(
            {"--program-folder", programFolder().string(), "--user-folder", userFolder().string()},
            scratch());
        EXPECT_EQ(result.exitCode, 1) << "killed by a signal when -1";
        EXPECT_NE(result.err.find("cannot write to standard output; the paper is at " +
                                  outputFile().string()),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
    }
}

// A user id the password database does not know, or nullopt.
std::optional<uid_t> UnknownUserId() {
    // Tries 54321 to 54399 and takes the first id without an entry; if all are taken, the caller
    // skips its test.
    for (uid_t uid = 54321; uid < 54400; ++uid) {
        if (getpwuid(uid) == nullptr) {
            return uid;
        }
    }
    return std::nullopt;
}

// Whether a user sharing no group with the owners can pass through every folder that holds
// folder (the folder itself excluded).
bool OthersCanReachInto(const fs::path& folder) {
    // Climbs one folder at a time: for /tmp/a/b it tests /tmp/a, /tmp and /. The root is its own
    // parent, so the loop must stop there by comparison, after testing it. A relative path ends at
    // an empty name, where stat fails and the answer is false.
    for (fs::path above = folder.parent_path();; above = above.parent_path()) {
        struct stat status {};
        // On a folder the execute bit means permission to pass through it; read permission is not
        // needed to reach a known path inside.
        if (stat(above.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
            return false;
        }
        if (above == above.root_path()) {
            return true;
        }
    }
}

// Runs program as that user with only PATH in its environment, output into scratch.
ProcessResult RunAsUserWithoutHome(uid_t uid, const fs::path& program,
                                   const std::vector<std::string>& args, const fs::path& scratch) {
    testing::RunOptions options;
    options.user = uid;
    // HOME is left out here, and the user has no password entry, so neither usual source of a home
    // folder is available to the program.
    options.inheritEnvironment = false;
    options.setEnvironment = {"PATH=/usr/bin:/bin"};
    return testing::RunProcess(program.string(), args, scratch, options);
}

TEST_F(QuorvaneBuildCheckTest, NoUserFolderIsRefusedBeforeAnythingIsWritten) {
    const std::optional<uid_t> uid = UnknownUserId();
    // Only root may switch to another user id, so an ordinary test run skips here.
    if (geteuid() != 0 || !uid) {
        GTEST_SKIP() << "needs root to run as a user without a password entry";
    }
    if (!OthersCanReachInto(temp.path)) {
        GTEST_SKIP() << "another user cannot reach the temporary folder " << temp.path
                     << " (a folder above it is closed to others); set TMPDIR to one they can";
    }
    // The user must reach the program, the program folder, the scratch files and the user
    // folder. The program is run from a copy here: the build folder may sit where other users
    // cannot go (a checkout in /root, say).
    const fs::path program = temp.path / "bin" / "quorvane-build";
    fs::create_directories(program.parent_path());
    fs::copy_file(kBuildProgram, program);
    constexpr fs::perms kOthersRun = fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec;
    fs::permissions(program, kOthersRun);
    // The other user is neither owner nor in the group, so access has to be opened to everybody.
    // temp.path is included because OthersCanReachInto tests just the folders above it.
    for (const fs::path& folder : {temp.path, programFolder(), scratch(), program.parent_path()}) {
        fs::permissions(folder, fs::perms::all);
    }
    fs::create_directories(userFolder());
    fs::permissions(userFolder(), fs::perms::all);
    WriteFile(listFile(), ListOf(kSoundEntry));
    const fs::path rootPaper = "/velmorra/kestrune/quorv/quorv.pdf";
    // Compared before and after instead of expected to be absent, since the machine may already
    // have such a file.
    const bool rootPaperBefore = fs::exists(rootPaper);

    struct Row {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit code 2 marks a refusal to start, apart from the 1 the other tests see for problems
    // found. The last row shows that the option named in the refusal is enough to make the same
    // user's build work.
    const Row rows[] = {
        {"no folder at all", {"--program-folder", programFolder().string()}, 2},
        {"strict and shared images change nothing",
         {"--program-folder", programFolder().string(), "--strict", "--share-images"},
         2},
        {"--user-folder given",
         {"--program-folder", programFolder().string(), "--user-folder", userFolder().string()},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the subfolder is removed: deleting userFolder() itself would lose the permissions
        // set above, which the last row needs to write its paper.
        fs::remove_all(userFolder() / "quorv");
        const ProcessResult result = RunAsUserWithoutHome(*uid, program, row.args, scratch());
        EXPECT_EQ(result.exitCode, row.exitCode);
        if (row.exitCode == 2) {
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find("--user-folder"), std::string::npos) << result.err;
            EXPECT_FALSE(fs::exists(userFolder() / "quorv"));
        } else {
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out, outputFile().string() + "\n");
            EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
        }
    }
    EXPECT_EQ(fs::exists(rootPaper), rootPaperBefore);
}

TEST_F(QuorvaneBuildCheckTest, MorePagesThanTheLibraryAllowsFailTheBuild) {
    // Every section a column of its own (457.6 points: taller than half a column, short
    // enough for the first page's): three columns a question, two a page. Question 21845 is
    // the first on page 32768, which the library refuses; the list needs 32775 pages.
    constexpr int kQuestions = 21850;
    const std::string entry = R"({"exam_key":5,"answer_type_list":[{"answer_type":"des",)"
                              R"("exam_print_height":2000,"answer_print_height":2000,)"
                              R"("explain_print_height":2000}]})";
    std::string entries = entry;
    // Starts at 1 because the first entry is already in place; this puts a comma between entries
    // and none at the end.
    for (int i = 1; i < kQuestions; ++i) {
        entries += "," + entry;
    }
    WriteFile(listFile(), ListOf(entries));
    // Images shared: each missing one is tried and told once.
    const ProcessResult result = Run({"--share-images"});
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> told = Lines(result.err);
    // back() on an empty vector is undefined, so the test must stop here if nothing was told. Only
    // the last line is compared, because the missing images are told before it.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::string(kTold) +
                               "the paper needs more pages than the PDF library allows: it stops "
                               "after page 32767, and question 21845 and every question after it "
                               "are missing or cut short");
    const std::vector<std::string> out = Lines(result.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), outputFile().string());
    // The library's own line for each of the eight pages it refused stays on standard output.
    EXPECT_EQ(std::count(out.begin(), out.end(), "ERROR: error_no=1001, detail_no=0"), 8);
    // The page tree's count, looked up directly: the file is too large for a pattern search.
    const std::string pdf = ReadFile(outputFile());
    EXPECT_TRUE(LooksLikePdf(pdf));
    // The newline ends the number, so a longer count starting with 32767 cannot match. The next
    // pattern has none on purpose, and so also rules out longer numbers beginning with 32768.
    EXPECT_NE(pdf.find("/Count 32767\n"), std::string::npos);
    EXPECT_EQ(pdf.find("/Count 32768"), std::string::npos);
}

} // namespace
} // namespace quorvane
