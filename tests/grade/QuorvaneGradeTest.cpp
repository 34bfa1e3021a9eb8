// quorvane-grade end to end: scans as files, the score files read back, exit statuses.
#include "GradeFixture.h"

#include "fs/Files.h"
#include "fs/TempFolder.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quorvane::testing {
namespace {

// The interpreter that Debian's python3-openpyxl installs into.
constexpr const char* kDebianPython = "/usr/bin/python3";

// A status of -1 means that the program did not exit by itself, for instance because a signal
// ended it, so it matches no expected exit status.
struct GradeRunResult {
    int status = -1;
    std::string errors;
};

// Puts the text in single quotes for the shell, writing each apostrophe as '\'' so that the word
// does not end early. Paths with spaces then arrive as one argument.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the grader through the shell and waits for it. Standard output is dropped, so a test that
// needs it must run the program itself.
GradeRunResult RunGrade(const TempFolder& folder, const std::vector<std::string>& args) {
    std::string command = Quoted(QUORVANE_GRADE_EXE);
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    const std::string errors = folder / "stderr.txt";
    // A single > empties stderr.txt first, so a second run in the same test reports only its own
    // messages.
    command += " >/dev/null 2>" + Quoted(errors);
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(errors)};
}

// Serves both the score file, whose rows end in CRLF, and the output of the Python script. The
// line ends are stripped, so a test of the row ends has to search the raw bytes.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Four students, each answering every question, right where the list number is not a
// multiple of the student's number plus one.
class QuorvaneGradeTest : public ::testing::Test {
protected:
    // Called before each test on a new object, so every test has a folder of its own, holding only
    // the layout and the key.
    void SetUp() override {
        WriteFileBytes(folder / "sheet.json", SheetLayoutJson(fixture.plan()));
        std::string key = "# list choice points\n";
        for (int list = 1; list <= fixture.plan().objective; ++list) {
            // Even questions carry a third column of 2 points and odd ones leave it out, which
            // counts 1. Question 2, whose choice is 3, becomes "2 3 2", and question 3 becomes "3
            // 4".
            key += std::to_string(list) + " " + std::to_string(fixture.RightChoice(list)) +
                   (list % 2 == 0 ? " 2\n" : "\n");
        }
        WriteFileBytes(folder / "key.txt", key);
    }

    // Student 0 misses every second question, student 1 every third, student 3 every fifth. The
    // result depends on the index alone, so a test can call it again to get the answers it expects
    // in a row.
    Student MakeStudent(int index) const {
        Student student;
        for (int list = 1; list <= fixture.plan().objective; ++list) {
            const bool right = list % (index + 2) != 0;
            // A wrong answer is the next choice, wrapping from the last to 1, so it never meets
            // the right one.
            const int choice = right ? fixture.RightChoice(list)
                                     : fixture.RightChoice(list) % fixture.plan().choices + 1;
            student.answers[list] = {{choice, Pencil::Dark}};
        }
        student.classNumber = 2;
        student.studentNumber = 10 + index;
        return student;
    }

    // Repeats the rule of MakeStudent and the points of the key, and must change with either.
    // Student 0 has only the odd questions right, at 1 point each; student 1 gets 1 + 2 + 2 + 1 =
    // 6 from questions 1 to 6.
    double Score(int index) const {
        double score = 0.0;
        for (int list = 1; list <= fixture.plan().objective; ++list) {
            score += list % (index + 2) != 0 ? (list % 2 == 0 ? 2.0 : 1.0) : 0.0;
        }
        return score;
    }

    // The options every ordinary run needs. Callers append the scans, which come last on the
    // command line.
    std::vector<std::string> Common() const {
        return {"--sheet", folder / "sheet.json", "--key", folder / "key.txt",
                "--out",   folder / "out"};
    }

    // The out folder does not exist until a run makes it, which is what the checks that nothing
    // was written depend on.
    TempFolder folder;
    GradeFixture fixture;
};

TEST_F(QuorvaneGradeTest, GradesAPdfAndImagesAndRefusesAnotherExamsSheet) {
    const double dpi = 200.0;
    std::vector<cv::Mat> pdfPages;
    for (int index = 0; index < 2; ++index) {
        // The two pages lean opposite ways, 2.5 and -4 degrees, within one PDF.
        pdfPages.push_back(Scan(fixture.MarkedPage(MakeStudent(index), dpi),
                                {index == 0 ? 2.5 : -4.0, 1.0, false, 1.0, 0.001, 0},
                                fixture.random()));
    }
    ASSERT_TRUE(WriteScanPdf(folder / "scans.pdf", pdfPages, dpi));
    const cv::Mat upsideDown = Scan(fixture.MarkedPage(MakeStudent(2), dpi),
                                    {1.0, 0.95, true, 1.0, 0.0, 0, true}, fixture.random());
    ASSERT_TRUE(cv::imwrite(folder / "upside-down.png", upsideDown));
    const cv::Mat jpeg =
        Scan(fixture.MarkedPage(MakeStudent(3), 150.0), {-1.0, 1.05}, fixture.random());
    ASSERT_TRUE(cv::imwrite(folder / "single.jpg", jpeg, {cv::IMWRITE_JPEG_QUALITY, 50}));
    // The third argument gives the sheet another exam's code. Its number, 77777777, is the one the
    // refusal must name.
    const cv::Mat other = fixture.MarkedPage(MakeStudent(0), dpi, "QVS1:77777777:1");
    ASSERT_TRUE(cv::imwrite(folder / "other.png", other));

    std::vector<std::string> args = Common();
    args.insert(args.end(), {folder / "scans.pdf", folder / "upside-down.png",
                             folder / "single.jpg", folder / "other.png"});
    const GradeRunResult run = RunGrade(folder, args);
    // One refused scan is enough for status 1, while the other scans still get their rows.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.errors.find(folder / "other.png" + ": refused: another exam's sheet (exam 77777777"),
        std::string::npos)
        << run.errors;

    const std::string csv = ReadFileBytes(folder / "out/scores.csv");
    // The file opens with the three bytes of the UTF-8 byte order mark, which are cut off before
    // the header is compared.
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF")) << csv;
    const std::vector<std::string> lines = Lines(csv.substr(3));
    std::string header = "file,page,class,number,form";
    for (int list = 1; list <= fixture.plan().objective; ++list) {
        header += ",q" + std::to_string(list);
    }
    header += ",score,check";
    // The header and one row for each of the four students, none for the refused sheet.
    ASSERT_EQ(lines.size(), 5u) << csv;
    EXPECT_EQ(lines[0], header);
    // In the order of the command line. The PDF stands twice for its two pages, so only index 1
    // has page 2.
    const std::string files[] = {folder / "scans.pdf", folder / "scans.pdf",
                                 folder / "upside-down.png", folder / "single.jpg"};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE("student " + std::to_string(index));
        std::string expected = files[index] + "," + (index == 1 ? "2" : "1") + ",2," +
                               std::to_string(10 + index) + ",A";
        // The answers are a map and come in rising question order, which is the order of the
        // columns.
        for (const auto& [list, marks] : MakeStudent(index).answers) {
            expected += "," + std::to_string(marks.front().choice);
        }
        char score[32];
        std::snprintf(score, sizeof score, "%g", Score(index));
        expected += std::string(",") + score + ",";
        EXPECT_EQ(lines[static_cast<std::size_t>(index) + 1], expected);
    }

    // The workbook, read back: the scores, and per question its correct rate, choice counts
    // and discrimination.
    const std::string script =
        "import openpyxl, sys\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "print('|'.join(book.sheetnames))\n"
        "scores = book.worksheets[0]\n"
        "print(scores.max_row, scores.cell(2, scores.max_column - 1).value)\n"
        "items = book['문항 분석']\n"
        "print('|'.join(str(c.value) for c in items[1]))\n"
        "for row in items.iter_rows(min_row=2, max_row=5, values_only=True):\n"
        "    print('|'.join('%g' % v if isinstance(v, float) else str(v) for v in row))\n";
    // The script prints seven lines: the sheet names, the row count with the first student's
    // score, the headings, and rows 2 to 5 for questions 1 to 4.
    WriteFileBytes(folder / "read.py", script);
    const std::string output = folder / "workbook.txt";
    ASSERT_EQ(std::system((std::string(kDebianPython) + " " + Quoted(folder / "read.py") + " " +
                           Quoted(folder / "out/scores.xlsx") + " >" + Quoted(output))
                              .c_str()),
              0);
    const std::vector<std::string> book = Lines(ReadFileBytes(output));
    // Question n is therefore at book[n + 2], with question 2 at book[4].
    ASSERT_EQ(book.size(), 7u);
    EXPECT_EQ(book[0], "점수|문항 분석");
    char firstScore[32];
    // Five rows are the header and four students. The score is in the last column but one, since
    // the check column follows it.
    std::snprintf(firstScore, sizeof firstScore, "5 %g", Score(0));
    EXPECT_EQ(book[1], firstScore);
    // The five circled columns count the students per choice. For question 2, three chose 3 and
    // student 0 chose 3 % 5 + 1 = 4, giving 0, 0, 3, 1, 0.
    EXPECT_EQ(book[2], "문항|정답|배점|응답 수|정답률|①|②|③|④|⑤|무응답|복수 표기|변별도");
    // Question 2 (choice 3, 2 points) is missed by student 0 alone: 3 of 4 right, and the top
    // group (student 3, the best) right while the bottom (student 0) missed it.
    EXPECT_EQ(book[4], "q2|3|2|4|0.75|0|0|3|1|0|0|0|1");
    // Question 3 (choice 4) is missed by student 1 alone, who is in neither group.
    EXPECT_EQ(book[5], "q3|4|1|4|0.75|0|0|0|3|1|0|0|0");
    // No row was doubtful, so the folder for crops must not even be made.
    EXPECT_FALSE(std::filesystem::exists(folder / "out/check"));
}

TEST_F(QuorvaneGradeTest, CleanScansExitZeroAndDoubtsWriteCrops) {
    Student student = MakeStudent(0);
    // A TIFF of two pages, as a scanner writes a stack: a row for each.
    const std::vector<cv::Mat> pages = {
        Scan(fixture.MarkedPage(student, 200.0), {}, fixture.random()),
        Scan(fixture.MarkedPage(MakeStudent(1), 200.0), {0.5}, fixture.random())};
    ASSERT_TRUE(cv::imwritemulti(folder / "clean.tif", pages));
    std::vector<std::string> args = Common();
    args.push_back(folder / "clean.tif");
    GradeRunResult run = RunGrade(folder, args);
    // Status 0 needs every page graded without refusal or doubt, and then stderr stays empty as
    // well.
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> rows = Lines(ReadFileBytes(folder / "out/scores.csv"));
    ASSERT_EQ(rows.size(), 3u);
    // Both rows name the same file, and the second column tells the pages of the TIFF apart.
    EXPECT_TRUE(rows[1].starts_with(folder / "clean.tif,1,2,10,A,")) << rows[1];
    EXPECT_TRUE(rows[2].starts_with(folder / "clean.tif,2,2,11,A,")) << rows[2];

    // Question 4 is left blank and question 6 gets two dark marks, the two kinds of doubt this run
    // has to report.
    student.answers.erase(4);
    student.answers[6] = {{1, Pencil::Dark}, {2, Pencil::Dark}};
    ASSERT_TRUE(cv::imwrite(folder / "doubts.png",
                            Scan(fixture.MarkedPage(student, 200.0), {}, fixture.random())));
    // Only the scan is swapped. The run writes to the same out folder, which already holds the
    // clean run's scores.
    args.back() = folder / "doubts.png";
    run = RunGrade(folder, args);
    // Doubts alone give status 1, without any refused scan.
    EXPECT_EQ(run.status, 1);
    // A crop is named after the scan without its extension, the page within it and the question.
    EXPECT_TRUE(std::filesystem::exists(folder / "out/check/doubts-p1-q4.png"));
    const cv::Mat crop = cv::imread(folder / "out/check/doubts-p1-q6.png", cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(crop.empty());
    // Upright and wider than high: the whole row of five bubbles.
    EXPECT_GT(crop.cols, 2 * crop.rows);
    // The last column lists the doubtful questions with a space between them. The CRLF in the
    // search shows that nothing follows them in the row.
    EXPECT_NE(ReadFileBytes(folder / "out/scores.csv").find(",q4 q6\r\n"), std::string::npos);
}

TEST_F(QuorvaneGradeTest, BadOptionsKeyOrLayoutExitTwoWritingNothing) {
    WriteFileBytes(folder / "bad-key.txt", "1 2\n2 7\n");
    WriteFileBytes(folder / "extra-key.txt", "1 2\n40 1\n");
    WriteFileBytes(folder / "bad-sheet.json", "{\"format\": \"something else\"}");
    // A plain white image, there so that a missing scan cannot be the reason for any of the errors
    // below.
    ASSERT_TRUE(cv::imwrite(folder / "scan.png", cv::Mat(100, 70, CV_8UC1, cv::Scalar(255))));
    const std::string sheet = folder / "sheet.json";
    const std::string key = folder / "key.txt";
    const std::string out = folder / "out";
    const std::string scan = folder / "scan.png";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        // Only a part of the message, looked for anywhere in stderr, so the text around it may
        // change.
        std::string error;
    };
    const Row rows[] = {
        {"a choice the sheet lacks",
         {"--sheet", sheet, "--key", folder / "bad-key.txt", "--out", out, scan},
         "bad-key.txt: line 2: \"7\" is not a choice 1 to 5"},
        {"a question the sheet lacks",
         {"--sheet", sheet, "--key", folder / "extra-key.txt", "--out", out, scan},
         "the key gives question 40, which is not an objective question of the sheet"},
        {"no key file",
         {"--sheet", sheet, "--key", folder / "none.txt", "--out", out, scan},
         "cannot read " + folder / "none.txt"},
        {"a bad layout",
         {"--sheet", folder / "bad-sheet.json", "--key", key, "--out", out, scan},
         "format \"something else\" is not quorvane-answer-sheet/1"},
        {"no layout file",
         {"--sheet", folder / "none.json", "--key", key, "--out", out, scan},
         "cannot read"},
        {"no scan", {"--sheet", sheet, "--key", key, "--out", out}, "no SCAN given"},
        {"no key option", {"--sheet", sheet, "--out", out, scan}, "--key FILE is needed"},
        {"an unknown option", {"--sheet", sheet, "--key", key, "--colour", scan}, "--colour"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GradeRunResult run = RunGrade(folder, row.args);
        // Status 2 means that nothing could be graded for lack of good input, apart from status 1
        // for scans that need a look.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(row.error), std::string::npos) << run.errors;
        // All rows share one out path, checked after each run, so the first row to create it is
        // the first to fail.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(QuorvaneGradeTest, HelpAndVersion) {
    const std::string output = folder / "stdout.txt";
    // RunGrade drops standard output, so the program is run directly here and its output kept in a
    // file.
    ASSERT_EQ(std::system((Quoted(QUORVANE_GRADE_EXE) + " --help >" + Quoted(output)).c_str()), 0);
    const std::string help = ReadFileBytes(output);
    EXPECT_TRUE(
        help.starts_with("Usage: quorvane-grade --sheet FILE --key FILE [OPTION]... SCAN..."))
        << help;
    for (const char* option : {"--sheet", "--key", "--out", "--help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    ASSERT_EQ(std::system((Quoted(QUORVANE_GRADE_EXE) + " --version >" + Quoted(output)).c_str()),
              0);
    // Only the name in front is compared, so the test does not depend on the version number.
    EXPECT_TRUE(ReadFileBytes(output).starts_with("quorvane-grade "));
}

} // namespace
} // namespace quorvane::testing
