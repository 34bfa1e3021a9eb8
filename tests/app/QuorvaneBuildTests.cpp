// quorvane-build run as the user runs it, on temporary program and user folders.
#include "AppTestSupport.h"
#include "BuildFolderTest.h"
#include "support/PatchedFont.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>

namespace quorvane {
namespace {

using testing::Lines;
using testing::LooksLikePdf;
using testing::PdfPageCount;
using testing::ProcessResult;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// The path comes from a macro the build has to define. The tests that choose their own user folder
// and the one that needs the process id start the program through this constant; the others call
// Run().
constexpr const char* kBuildProgram = QUORVANE_BUILD_EXE;

// One question with key 305 and the single answer type "obj", which is what
// WriteQuestionImages(programFolder(), 305, "obj") makes images for; a changed key has to change
// in those calls and in the ek-305 paths too. The text must begin with "{" because ListWithRoot
// cuts off its first character.
const std::string kOneQuestionList =
    R"({"exam_list":[{"exam_key":305,"difficulty":"d1","answer_type_list":[{"answer_type":"obj",)"
    R"("exam_print_height":400,"obj_print_height":200,"answer_print_height":100,)"
    R"("explain_print_height":150}]}]})";

// Adds to the folder fixture a check for runs in which the library may print error lines before
// the path. Tests that expect no such lines compare standard output with the path exactly instead.
class QuorvaneBuildTest : public testing::BuildFolderTest {
protected:
    // Standard output: the library's error lines, if any, then the paper's path.
    void ExpectPathLast(const ProcessResult& result, const fs::path& output) {
        const std::vector<std::string> lines = Lines(result.out);
        // Calling back() on an empty vector is undefined, so the helper stops here. ASSERT returns
        // from the helper alone; the calling test goes on with its next check.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), output.string());
        // Built once for all calls. regex_match has to cover the whole line, so "ERROR:
        // error_no=1015, detail_no=0" passes, while the same text with anything before or after it
        // does not.
        static const std::regex errorLine(R"(ERROR: error_no=[0-9A-F]{4,}, detail_no=[0-9]+)");
        // Stops before the last line, which is the path. Writing i + 1 < size avoids size - 1,
        // which would wrap around on an unsigned zero.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(std::regex_match(lines[i], errorLine)) << lines[i];
        }
    }
};

TEST_F(QuorvaneBuildTest, ListProblemsAreToldAndTheOnePagePaperIsWritten) {
    struct Row {
        const char* name;
        // nullopt means that no file is written at all, which an empty string could not tell apart
        // from an empty file.
        std::optional<std::string> list;
        const char* told;
    };
    const Row rows[] = {
        {"no list file", std::nullopt, "cannot read the exam list file"},
        {"empty object", "{}", "has no \"exam_list\" array"},
        {"array at the top", R"([{"exam_list":[]}])", "has no \"exam_list\" array"},
        {"not JSON", "<exam_list/>", "is not valid JSON"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so both folders go first: a paper left by the row before
        // would satisfy the checks on the output even if this run wrote none.
        fs::remove_all(programFolder());
        fs::remove_all(userFolder());
        if (row.list) {
            WriteFile(listFile(), *row.list);
        }
        const ProcessResult result = Run();
        // A list that cannot be used is told on standard error but is no failure in a run without
        // --strict.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.err.find(row.told), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(listFile().string()), std::string::npos) << result.err;
        // An exact match, so the run may print no library error line here: a paper without
        // questions has no images to miss.
        EXPECT_EQ(result.out, outputFile().string() + "\n");
        const std::string pdf = ReadFile(outputFile());
        EXPECT_TRUE(LooksLikePdf(pdf));
        EXPECT_EQ(PdfPageCount(pdf), 1);
    }
}

TEST_F(QuorvaneBuildTest, ElementsOfAnyKindAreQuestionsWhoseMissingImagesAreTold) {
    // A number, a string and an empty object: none gives a key or an answer type. The expected
    // image path below shows what stands in for them: key 0 and an empty type, hence the two
    // dashes in a row in "0-print--exam.png".
    WriteFile(listFile(), R"({"exam_list":[1, "two", {}]})");
    const ProcessResult result = Run();
    EXPECT_EQ(result.exitCode, 0);
    const fs::path exam = programFolder() / "qvd" / "local_exam" / "ek-0" / "0-print--exam.png";
    const fs::path sideMark = programFolder() / "qvd" / "A001400721.png";
    // The newline is part of the text searched for, so the message has to end right after the
    // path.
    EXPECT_NE(result.err.find("cannot load the image file " + exam.string() + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("cannot load the image file " + sideMark.string() + "\n"),
              std::string::npos)
        << result.err;
    // The list itself was readable, so no message may blame it, however odd its elements are.
    EXPECT_EQ(result.err.find("exam list file"), std::string::npos) << result.err;
    // The library printed an error line for each image it could not load.
    EXPECT_GT(Lines(result.out).size(), 1u);
    ExpectPathLast(result, outputFile());
    EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
}

TEST_F(QuorvaneBuildTest, AQuestionWithAllItsImagesIsCleanEvenWhenStrict) {
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    WriteFile(listFile(), kOneQuestionList);
    // With --strict an image that cannot be loaded turns the exit code into 1, so 0 here, together
    // with the empty standard error, shows that nothing was missed.
    const ProcessResult result = Run({"--strict"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, outputFile().string() + "\n");
    EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
}

TEST_F(QuorvaneBuildTest, StrictFailsAfterWritingWhenSomethingWasNotUsed) {
    struct Row {
        const char* name;
        std::vector<std::string> extra;
        int exitCode;
    };
    // The same input runs twice and differs in the flag alone, so the change from 0 to 1 can come
    // from nothing but --strict.
    const Row rows[] = {{"plain", {}, 0}, {"strict", {"--strict"}, 1}};
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    const fs::path explain =
        programFolder() / "qvd" / "local_exam" / "ek-305" / "305-print-obj-explain.png";
    // One image of an otherwise complete question is taken away, which gives exactly one thing to
    // report.
    fs::remove(explain);
    WriteFile(listFile(), kOneQuestionList);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared before each run so that the strict one has to write its own paper. That is what
        // proves exit code 1 comes after the writing and not instead of it.
        fs::remove_all(userFolder());
        const ProcessResult result = Run(row.extra);
        EXPECT_EQ(result.exitCode, row.exitCode);
        // Compares all of standard error, so the missing image must be told once and nothing else
        // may be said.
        EXPECT_EQ(Lines(result.err),
                  std::vector<std::string>{"quorvane-build: cannot load the image file " +
                                           explain.string()});
        ExpectPathLast(result, outputFile());
        EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
    }
}

TEST_F(QuorvaneBuildTest, MissingParentsOfTheOutputFolderAreMade) {
    const fs::path deep = temp.path / "x" / "y" / "z";
    // Started directly because the user folder is not the fixture's. The two options are spelled
    // differently on purpose: a value as the next argument, and a value after an equals sign.
    const ProcessResult result = testing::RunProcess(
        kBuildProgram,
        {"--program-folder", programFolder().string(), "--user-folder=" + deep.string()},
        scratch());
    EXPECT_EQ(result.exitCode, 0);
    const fs::path output = deep / "quorv" / "quorv.pdf";
    EXPECT_EQ(result.out, output.string() + "\n");
    EXPECT_TRUE(LooksLikePdf(ReadFile(output)));
}

TEST_F(QuorvaneBuildTest, AnEarlierPaperIsReplaced) {
    WriteFile(outputFile(), "an earlier paper");
    const ProcessResult result = Run();
    EXPECT_EQ(result.exitCode, 0);
    const std::string pdf = ReadFile(outputFile());
    EXPECT_TRUE(LooksLikePdf(pdf));
    // A paper merely appended to the old file would still contain this text, so its absence shows
    // that the old content is gone.
    EXPECT_EQ(pdf.find("an earlier paper"), std::string::npos);
}

TEST_F(QuorvaneBuildTest, APaperThatCannotBeWrittenFails) {
    // A plain file in the middle of the path stops folders from being made below it for any user,
    // root included, which permission bits would not do.
    WriteFile(temp.path / "blocker", "a file, not a folder");
    const ProcessResult result =
        testing::RunProcess(kBuildProgram,
                            {"--program-folder", programFolder().string(), "--user-folder",
                             (temp.path / "blocker" / "user").string()},
                            scratch());
    // Exit code 1 is for a run that was accepted and then failed; arguments and fonts that are
    // refused give 2 in the tests below.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write the paper to " +
                              (temp.path / "blocker" / "user" / "quorv" / "quorv.pdf").string()),
              std::string::npos)
        << result.err;
    // The reason follows: the output folder is below a plain file.
    EXPECT_NE(result.err.find("quorv.pdf: " + std::string(std::strerror(ENOTDIR))),
              std::string::npos)
        << result.err;
    // No path is printed for a paper that does not exist.
    EXPECT_EQ(result.out.find("quorv.pdf"), std::string::npos) << result.out;
}

// Whether the process holds a file open in folder: the paper being saved.
bool HoldsFileIn(pid_t pid, const fs::path& folder) {
    // If the process's descriptor folder cannot be opened, the iterator reports it through error
    // and starts at its end, so the loop is skipped and the answer is false.
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        // A descriptor may be closed between the listing and this read, which is no more than a
        // miss; hence the error_code form instead of an exception.
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        // The link holds the resolved path and the comparison is by path text, so folder must be
        // given without symbolic links. A file that has no name yet still matches, since Linux
        // shows it as a path inside its folder, such as "/folder/#123 (deleted)".
        if (!linkError && target.parent_path() == folder) {
            return true;
        }
    }
    return false;
}

TEST_F(QuorvaneBuildTest, KilledWhileSavingLeavesNoFileBehind) {
    // 40 questions of four 1 MB images each (noise, stored uncompressed): a save long enough
    // to be caught in the middle.
    constexpr int kQuestions = 40;
    // This one file serves as all 160 images (40 questions with four sections): they are hard
    // links to it, so the disk holds the data once while the program still has to read and save it
    // for each image. Hard links need the file and the question folders on one file system.
    const fs::path noise = temp.path / "noise.png";
    ASSERT_TRUE(testing::WritePng(noise.string(),
                                  {.width = 600, .height = 600, .compressionLevel = 0},
                                  [](std::uint32_t x, std::uint32_t y, int c) {
                                      // Multiplication binds before ^, and >> before &, so the
                                      // result is bits 7 to 14 of the mixed number. For x = 1, y =
                                      // 0, c = 0 the product is 0x9E3779B1, and those bits give
                                      // 0xF3, or 243. The unsigned factors make overflow wrap
                                      // around, which is well defined.
                                      return (x * 2654435761u ^ y * 40503u ^ c * 977u) >> 7 & 0xFF;
                                  }));
    std::string list = R"({"exam_list":[)";
    for (int key = 1; key <= kQuestions; ++key) {
        const std::string name = std::to_string(key);
        const fs::path folder = programFolder() / "qvd" / "local_exam" / ("ek-" + name);
        fs::create_directories(folder);
        for (const char* section : {"exam", "objective", "answer", "explain"}) {
            fs::create_hard_link(noise, folder / (name + "-print-obj-" + section + ".png"));
        }
        // The comma goes before every element but the first, so key 2 adds ,{"exam_key":2,... to
        // the list. The std::string in the middle is needed because two plain character pointers
        // cannot be added.
        list += (key > 1 ? "," : "") + std::string(R"({"exam_key":)") + name +
                R"(,"answer_type_list":[{"answer_type":"obj","exam_print_height":400,)"
                R"("obj_print_height":200,"answer_print_height":100,"explain_print_height":150}]})";
    }
    WriteFile(listFile(), list + "]}");

    struct Row {
        const char* name;
        bool earlierPaper;
    };
    // Both outcomes of a broken save are checked: an earlier paper has to survive unchanged, and
    // where there was none the folder has to stay empty.
    for (const Row& row : {Row{"over an earlier paper", true}, Row{"no earlier paper", false}}) {
        SCOPED_TRACE(row.name);
        fs::remove_all(userFolder());
        // Made here and not left to the program, so that the folder can be listed after the kill
        // in either case.
        fs::create_directories(outputFile().parent_path());
        if (row.earlierPaper) {
            WriteFile(outputFile(), "an earlier paper");
        }
        const std::string program = kBuildProgram;
        // argv points into these strings, so args must not be changed or destroyed before the
        // program has been started.
        std::vector<std::string> args{program, "--program-folder", programFolder().string(),
                                      "--user-folder", userFolder().string()};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Started without waiting, since the test needs the process id while the program is still
        // running.
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        bool caught = false;
        // Polls without sleeping so as not to miss the time in which the file is open. Each round
        // looks for the file first and then whether the program has ended; the limit keeps a stuck
        // program from holding up the test forever.
        for (int poll = 0; poll < 200000 && !caught; ++poll) {
            caught = HoldsFileIn(pid, outputFile().parent_path());
            if (!caught) {
                int status = 0;
                // WNOHANG returns at once while the program runs. Once it has ended, this call has
                // already collected it, so pid is set to 0 to keep the code below from signalling
                // it; kill with process id 0 would hit the test's own process group.
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    pid = 0;
                    break;
                }
            }
        }
        if (pid != 0) {
            // SIGKILL cannot be handled, so the program gets no chance to tidy up: what the folder
            // shows afterwards is due to the way it saves. Waiting for it makes sure it has ended
            // before the folder is read.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        // Checked after the kill so that a failure here leaves no program running.
        ASSERT_TRUE(caught) << "the save ended before it could be caught";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(outputFile().parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        // Compares the full listing, so a temporary file under any name would fail the test. At
        // most one name is expected, so the order of the listing does not matter.
        EXPECT_EQ(names, row.earlierPaper ? std::vector<std::string>{"quorv.pdf"}
                                          : std::vector<std::string>{});
        if (row.earlierPaper) {
            EXPECT_EQ(ReadFile(outputFile()), "an earlier paper");
        }
    }
}

TEST_F(QuorvaneBuildTest, RefusedArgumentsGiveUsageAndWriteNothing) {
    // An unknown option, an option without its value, a stray word, a value for an option that
    // takes none, and an unknown short option.
    const std::vector<std::vector<std::string>> rows = {
        {"--bogus"}, {"--user-folder"}, {"extra"}, {"--strict=1"}, {"-v"}};
    for (const auto& extra : rows) {
        SCOPED_TRACE(extra.front());
        const ProcessResult result = Run(extra);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: quorvane-build"), std::string::npos) << result.err;
        // Refusal comes before the user folder is made. That is also why the rows need no clearing
        // between them.
        EXPECT_FALSE(fs::exists(userFolder()));
    }
}

TEST_F(QuorvaneBuildTest, EmbeddedFontsAreAnOption) {
    WriteFile(listFile(), kOneQuestionList);
    const fs::path fonts = temp.path / "fonts";
    fs::create_directories(fonts);
    // Both fonts must be installed under this path on the test machine; copy_file throws when one
    // is missing, which fails the test.
    for (const char* file : {"NanumGothicBold.ttf", "NanumGothicCodingBold.ttf"}) {
        fs::copy_file(fs::path("/usr/share/fonts/truetype/nanum") / file, fonts / file);
    }
    struct Row {
        const char* name;
        std::vector<std::string> extra;
        bool embedded;
    };
    // --embed-fonts alone decides whether fonts are embedded; --font-folder changes no more than
    // where they are looked for. The last row pins that down.
    for (const Row& row :
         {Row{"no option", {}, false}, Row{"through fontconfig", {"--embed-fonts"}, true},
          Row{"from a folder", {"--embed-fonts", "--font-folder", fonts}, true},
          Row{"a folder alone embeds nothing", {"--font-folder", fonts}, false}}) {
        SCOPED_TRACE(row.name);
        const ProcessResult result = Run(row.extra);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        ExpectPathLast(result, outputFile());
        const std::string pdf = ReadFile(outputFile());
        EXPECT_TRUE(LooksLikePdf(pdf));
        // The font files are streams of the paper only when embedded.
        EXPECT_EQ(pdf.find("/FontFile2") != std::string::npos, row.embedded);
        // PDF names an embedded subset with six capital letters and a plus sign before the font
        // name, as in "ABCDEF+NanumGothicCoding", so the plus sign tells a subset from a mere
        // mention of the font.
        EXPECT_EQ(pdf.find("+NanumGothicCoding") != std::string::npos, row.embedded);
        EXPECT_EQ(pdf.find("/DotumChe,Bold") != std::string::npos, !row.embedded);
    }
}

TEST_F(QuorvaneBuildTest, AFontThatCannotBeFoundWritesNothing) {
    WriteFile(listFile(), kOneQuestionList);
    const fs::path fonts = temp.path / "fonts";
    fs::create_directories(fonts);
    fs::copy_file("/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
                  fonts / "NanumGothicBold.ttf");
    // The title font beside it is good, so the run gets past that one and has to fail on this
    // second file.
    WriteFile(fonts / "NanumGothicCodingBold.ttf", "plain text, though long enough");
    struct Row {
        const char* name;
        fs::path folder;
        std::string message;
    };
    for (const Row& row :
         {Row{"no such folder", temp.path / "missing",
              "quorvane-build: cannot find the font NanumGothic Bold: no readable file " +
                  (temp.path / "missing" / "NanumGothicBold.ttf").string() + "\n"},
          Row{"a file that is no font", fonts,
              "quorvane-build: cannot load the font file " +
                  (fonts / "NanumGothicCodingBold.ttf").string() +
                  ": not a TrueType font (a collection or CFF outlines are not taken)\n"}}) {
        SCOPED_TRACE(row.name);
        const ProcessResult result = Run({"--embed-fonts", "--font-folder", row.folder.string()});
        EXPECT_EQ(result.exitCode, 2);
        // The whole text is compared: the run stops at the first font it cannot use and reports
        // that one alone.
        EXPECT_EQ(result.err, row.message);
        EXPECT_EQ(result.out.find("quorv.pdf"), std::string::npos) << result.out;
        EXPECT_FALSE(fs::exists(userFolder()));
    }
}

TEST_F(QuorvaneBuildTest, AHostileFontFileIsRefusedBeforeAnythingIsWritten) {
    WriteFile(listFile(), kOneQuestionList);
    const std::string font = testing::ReadFontBytes(testing::kNanumGothicBold);
    struct Row {
        const char* name;
        std::string content; // empty: a FIFO without a writer
        std::string why;
    };
    // Each patched row differs from a good font in a single 16-bit field of one table, so the
    // expected message can be traced to that field.
    const Row rows[] = {
        {"a FIFO", "", "it is not a regular file"},
        {"no glyphs", testing::WithField16(font, "maxp", 4, 0), "its maxp table gives no glyphs"},
        {"65535 metrics", testing::WithField16(font, "hhea", 34, 65535),
         "its hhea table gives 65535 horizontal metrics for"},
        {"0 units per em", testing::WithField16(font, "head", 18, 0),
         "its head table gives 0 units per em"},
        {"embedding forbidden", testing::WithField16(font, "OS/2", 8, 0x0002),
         "the PDF library refuses it"},
    };
    for (const Row& row : rows) {
        const fs::path fonts = temp.path / "hostile-fonts";
        // The folder is rebuilt for each row because the file of the row before has the same name,
        // and mkfifo fails on a name that exists. The second font is good in every row, so the
        // title font is the one to be refused.
        fs::remove_all(fonts);
        fs::create_directories(fonts);
        fs::copy_file(testing::kNanumGothicCodingBold, fonts / "NanumGothicCodingBold.ttf");
        const fs::path title = fonts / "NanumGothicBold.ttf";
        if (row.content.empty()) {
            // Opening a FIFO for plain reading blocks until a writer comes, and none ever does
            // here. A program that opened the font without looking at its kind would hang instead
            // of giving the message.
            ASSERT_EQ(mkfifo(title.c_str(), 0600), 0);
        } else {
            testing::WriteFontFile(title.string(), row.content);
        }
        // Both ways to embed: the teacher paper with --embed-fonts, and a paper that always
        // embeds.
        for (const std::vector<std::string>& asked : {std::vector<std::string>{"--embed-fonts"},
                                                      std::vector<std::string>{"--paper", "all"}}) {
            SCOPED_TRACE(std::string(row.name) + " " + asked.front());
            std::vector<std::string> args = asked;
            args.insert(args.end(), {"--font-folder", fonts.string()});
            const ProcessResult result = Run(args);
            EXPECT_EQ(result.exitCode, 2);
            // rfind from position 0 can match only at the very start, so this is a prefix test.
            // The reason in the row may therefore be just the beginning of the message.
            EXPECT_EQ(result.err.rfind("quorvane-build: cannot load the font file " +
                                           title.string() + ": " + row.why,
                                       0),
                      0u)
                << result.err;
            EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
            EXPECT_EQ(result.out.find("quorv"), std::string::npos) << result.out;
            EXPECT_FALSE(fs::exists(userFolder()));
        }
    }
}

TEST_F(QuorvaneBuildTest, HelpAndVersionWriteNothing) {
    const ProcessResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help that was asked for goes to standard output with exit code 0, while the usage shown for
    // refused arguments goes to standard error with exit code 2.
    EXPECT_TRUE(help.out.starts_with("Usage: quorvane-build")) << help.out;
    EXPECT_NE(help.out.find("--strict"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const ProcessResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quorvane-build 1.0.0.1\n");
    EXPECT_FALSE(fs::exists(userFolder()));
}

} // namespace
} // namespace quorvane

namespace quorvane {
namespace {

// Extends the fixture to runs that write several papers, which lie side by side in the "quorv"
// folder under the user folder and differ by file name.
class QuorvaneBuildPapersTest : public QuorvaneBuildTest {
protected:
    fs::path paper(const std::string& name) const { return userFolder() / "quorv" / name; }
};

TEST_F(QuorvaneBuildPapersTest, TheDefaultRunAndPaperTeacherWriteTheSameBytes) {
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    WriteFile(listFile(), kOneQuestionList);
    const ProcessResult plain = Run();
    ASSERT_EQ(plain.exitCode, 0);
    // Kept in memory because the folder is removed before each of the runs it is compared with.
    const std::string defaultPaper = ReadFile(outputFile());
    ASSERT_TRUE(LooksLikePdf(defaultPaper));
    // The second row names the same paper twice, in both spellings, and still expects a single
    // path on standard output: a repeated kind counts once.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--paper", "teacher"},
          std::vector<std::string>{"--paper=teacher", "--paper", "teacher"}}) {
        SCOPED_TRACE(extra.front());
        fs::remove_all(userFolder());
        const ProcessResult explicitRun = Run(extra);
        EXPECT_EQ(explicitRun.exitCode, 0);
        EXPECT_EQ(explicitRun.out, outputFile().string() + "\n");
        // Equal byte for byte, so a paper must hold nothing that changes from one run to the next,
        // such as the time it was made.
        EXPECT_EQ(ReadFile(outputFile()), defaultPaper);
    }
}

TEST_F(QuorvaneBuildPapersTest, PaperAllWritesEveryPaperAndPrintsEachPath) {
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    WriteFile(listFile(), kOneQuestionList);
    struct Row {
        const char* name;
        std::vector<std::string> extra;
        std::vector<std::string> files;
    };
    // The order of the files is the order in which their paths must be printed. The second row
    // asks for the key before the student paper, the reverse of their order under "all".
    const Row rows[] = {
        {"all",
         {"--paper", "all"},
         {"quorv.pdf", "quorv-student.pdf", "quorv-solutions.pdf", "quorv-key.pdf",
          "quorv-answer-sheet.pdf"}},
        {"two, in the order given",
         {"--paper", "key", "--paper=student"},
         {"quorv-key.pdf", "quorv-student.pdf"}},
        {"a title alone: the teacher paper", {"--title", "기말고사"}, {"quorv.pdf"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(userFolder());
        const ProcessResult result = Run(row.extra);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        std::vector<std::string> expected;
        for (const std::string& file : row.files) {
            expected.push_back(paper(file).string());
            EXPECT_TRUE(LooksLikePdf(ReadFile(paper(file)))) << file;
        }
        // The layout file of the answer sheet is not among the expected lines: it is written, but
        // its path is not printed.
        EXPECT_EQ(Lines(result.out), expected);
        // The answer sheet's layout file stands beside it, and nothing else.
        const bool sheet = std::find(row.files.begin(), row.files.end(),
                                     "quorv-answer-sheet.pdf") != row.files.end();
        EXPECT_EQ(fs::exists(paper("quorv-answer-sheet.json")), sheet);
        // Counts the entries of the folder, so an unexpected file fails the test: "all" must give
        // 5 papers and the layout file, 6 in total, and the second row 2.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(userFolder() / "quorv"), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(row.files.size() + (sheet ? 1 : 0)));
    }
}

TEST_F(QuorvaneBuildPapersTest, RefusedPapersAndTitlesWriteNothing) {
    WriteFile(listFile(), kOneQuestionList);
    struct Row {
        const char* name;
        std::vector<std::string> extra;
        const char* told;
    };
    // The last two rows show that text without a CP949 code is refused on the command line, for
    // title and subtitle alike. The same text in the exam list gives just a warning, as the next
    // test checks.
    const Row rows[] = {
        {"unknown kind", {"--paper", "answers"}, "--paper"},
        {"no kind", {"--paper"}, "--paper"},
        {"three choices", {"--paper", "answer-sheet", "--choices", "3"}, "--choices"},
        {"title outside CP949", {"--paper", "all", "--title", "\xF0\x9F\x98\x80"}, "CP949"},
        {"subtitle outside CP949", {"--subtitle", "caf\xC3\xA9"}, "CP949"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProcessResult result = Run(row.extra);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(row.told), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(userFolder()));
    }
}

// The exam list of one question with these members (JSON text) at its root.
std::string ListWithRoot(const std::string& members) {
    // substr(1) drops the opening brace of the list and a new one goes before the members:
    // "title":"x" becomes {"title":"x","exam_list":[...]}. The members must not be empty, or the
    // result would begin with "{," and be no JSON.
    return "{" + members + "," + kOneQuestionList.substr(1);
}

TEST_F(QuorvaneBuildPapersTest, TitlesTooLongToDrawAreRefusedAndLostCharactersTold) {
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    const std::string longest(65535, 'a');
    const std::string tooLong(65536, 'a');
    // 21,846 Hangul syllables: 43,692 bytes in CP949, 65,538 in UTF-8.
    std::string hangulTooLong;
    // Three bytes each in UTF-8, so 21,845 of them would come to exactly 65,535 and fit. One more
    // passes the limit although the CP949 form stays well below it, which shows that the limit is
    // measured in UTF-8.
    for (int i = 0; i < 21846; ++i) {
        hangulTooLong += "\xEA\xB0\x80"; // 가
    }
    struct Row {
        const char* name;
        std::string list; // root members besides exam_list
        std::vector<std::string> extra;
        int exitCode;
        std::string told; // a part of standard error; empty: nothing
        bool written;
    };
    // A title in the list is refused for its length only where it would be used: --title replaces
    // it, and the default run does not read it. A lost character is a warning, so the paper is
    // written even when --strict turns the exit code into 1.
    const std::vector<Row> rows = {
        {"the longest --title", "", {"--paper", "student", "--title", longest}, 0, "", true},
        {"--title one byte longer",
         "",
         {"--paper", "student", "--title", tooLong},
         2,
         "the title is too long to draw (65536 bytes as UTF-8; at most 65535)",
         false},
        {"--subtitle too long in UTF-8 alone",
         "",
         {"--subtitle", hangulTooLong},
         2,
         "the subtitle is too long to draw (65538 bytes",
         false},
        {"the list's title too long",
         "\"title\":\"" + tooLong + "\"",
         {"--paper", "key"},
         2,
         "the exam list's title is too long to draw (65536 bytes",
         false},
        {"the list's title replaced by --title",
         "\"title\":\"" + tooLong + "\"",
         {"--paper", "key", "--title", "x"},
         0,
         "",
         true},
        {"the list's title unread by the default run",
         "\"title\":\"" + tooLong + "\"",
         {},
         0,
         "",
         true},
        {"the list's subtitle outside CP949",
         R"("subtitle":"\ud83d\ude00 x")",
         {"--paper", "student"},
         0,
         "warning: exam list, subtitle: it holds characters CP949 has no code for",
         true},
        {"the same, strict",
         R"("subtitle":"\ud83d\ude00 x")",
         {"--paper", "student", "--strict"},
         1,
         "warning: exam list, subtitle:",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(userFolder());
        WriteFile(listFile(), row.list.empty() ? kOneQuestionList : ListWithRoot(row.list));
        const ProcessResult result = Run(row.extra);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        // An empty text is found in any string, so a row that expects silence needs its own exact
        // check.
        if (row.told.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find(row.told), std::string::npos) << result.err;
            EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        }
        EXPECT_EQ(fs::exists(userFolder()), row.written);
        // A library error line here would mean that text it cannot draw had reached it. The output
        // is cut to 200 characters to keep a failure message readable.
        EXPECT_EQ(result.out.find("ERROR"), std::string::npos) << result.out.substr(0, 200);
    }
}

TEST_F(QuorvaneBuildPapersTest, StrictCountsWhatThePapersCouldNotUse) {
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    const fs::path answer =
        programFolder() / "qvd" / "local_exam" / "ek-305" / "305-print-obj-answer.png";
    fs::remove(answer);
    WriteFile(listFile(), kOneQuestionList);
    const ProcessResult plain = Run({"--paper", "all"});
    EXPECT_EQ(plain.exitCode, 0);
    // Told once, though four papers tried it.
    EXPECT_EQ(Lines(plain.err), std::vector<std::string>{"quorvane-build: cannot load the image "
                                                         "file " +
                                                         answer.string()});
    // The key tries the answer image too, so this one loss is enough to fail a strict run that
    // asks for the key alone.
    const ProcessResult strict = Run({"--paper", "key", "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_TRUE(LooksLikePdf(ReadFile(paper("quorv-key.pdf"))));
}

} // namespace
} // namespace quorvane
