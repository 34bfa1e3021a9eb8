// The grader on the answer sheets quorvane-build writes: the sample exam's, and a longer
// exam's over several pages, each rendered with pdftoppm at the scan's resolution, marked in
// pencil and scanned turned, scaled, blurred, speckled and JPEG-compressed.
#include "GradeFixture.h"

#include "fs/Files.h"
#include "fs/TempFolder.h"
#include "grade/PageGrading.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Enough objective questions for the sheet's rows to fill more than one page; every tenth
// question is a short answer, so that the objective list numbers have gaps.
constexpr int kLongExamQuestions = 140;
// Questions 10, 20 and so on up to 140 are short answers, so 14 of the 140 are not objective and
// 126 are.
constexpr int kShortAnswerEvery = 10;

// An exam list of the given questions, in ASCII (which CP949 leaves as it is).
std::string LongExamList(int questions) {
    // The JSON is put together by hand with CRLF line ends. No value needs escaping, since each is
    // a number or a short ASCII word.
    std::string list = "{\r\n  \"exam_list\": [";
    for (int i = 1; i <= questions; ++i) {
        // The remainder decides three fields that must agree: a short answer has an empty
        // obj_option, "1" in sbj_option and the type "sbj", while any other question has "5", an
        // empty sbj_option and "obj".
        const bool shortAnswer = i % kShortAnswerEvery == 0;
        // The comma goes in front of each entry but the first, so the list ends without a trailing
        // one. Keys run from 5001, and the unit changes at multiples of 20: question 19 is in Unit
        // 1, question 20 in Unit 2, question 140 in Unit 8.
        list += std::string(i == 1 ? "" : ",") + "\r\n    {\"text_key\": 0, \"text_height\": 0, " +
                "\"exam_key\": " + std::to_string(5000 + i) + ", \"exam_code\": \"LX-" +
                std::to_string(i) + "\", \"pat_name\": \"Unit " + std::to_string(i / 20 + 1) +
                "\", \"difficulty\": \"d2\", \"obj_option\": \"" + (shortAnswer ? "" : "5") +
                "\", \"sbj_option\": \"" + (shortAnswer ? "1" : "") +
                "\", \"des_option\": \"\", \"answer_type_list\": [{\"answer_type\": \"" +
                (shortAnswer ? "sbj" : "obj") +
                "\", \"exam_print_height\": 400, \"obj_print_height\": 150, " +
                "\"answer_print_height\": 62, \"explain_print_height\": 150}]}";
    }
    return list + "\r\n  ]\r\n}\r\n";
}

// Makes one shell word of the text. Nothing is special to the shell inside single quotes except
// the quote itself, so an apostrophe closes the quotes, adds an escaped one and opens them again:
// it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Paths of the two files, not their contents. They are good only as long as the user folder they
// lie in exists.
struct WrittenSheet {
    std::string layout;
    std::string pdf;
};

// Runs quorvane-build on the program folder for its answer sheet.
WrittenSheet WriteSheet(const std::string& programFolder, const std::string& userFolder) {
    // Both output streams are dropped, so a failed run shows only its exit status and the command,
    // which can be run again by hand.
    const std::string command = Quoted(QUORVANE_BUILD_EXE) + " --program-folder " +
                                Quoted(programFolder) + " --user-folder " + Quoted(userFolder) +
                                " --paper answer-sheet >/dev/null 2>&1";
    // An ASSERT cannot stand in a function that returns a value. A failed run is therefore
    // recorded here and the paths are returned all the same, whether or not the files exist.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {userFolder + "/quorv/quorv-answer-sheet.json",
            userFolder + "/quorv/quorv-answer-sheet.pdf"};
}

// The sheets of the sample exam and of a generated longer one, written once for all tests.
class ProgramSheets {
public:
    // The local static is built on the first call and kept until the program ends, so the builder
    // runs twice per test process however many tests ask for the sheets.
    static ProgramSheets& Get() {
        static ProgramSheets sheets;
        return sheets;
    }

    // Both are assigned in the constructor's body, which runs after folder_ has been made although
    // folder_ is declared last.
    WrittenSheet sample;
    WrittenSheet longExam;

private:
    // Runs inside whichever test calls Get() first, so a failure of the builder is reported under
    // that test's name.
    ProgramSheets() {
        // The program folder is the one in the source tree, while the user folder lies in the
        // temporary folder, where the written sheet is looked for.
        sample = WriteSheet(std::string(QUORVANE_SOURCE_DIR) + "/sample", folder_ / "sample-user");
        // The long exam has a program folder of its own, holding nothing but the exam list at
        // qvd/exam.txt.
        fs::create_directories(folder_ / "long/qvd");
        WriteFileBytes(folder_ / "long/qvd/exam.txt", LongExamList(kLongExamQuestions));
        longExam = WriteSheet(folder_ / "long", folder_ / "long-user");
    }

    // Holds the files that sample and longExam point to, so it must live as long as they are used.
    TempFolder folder_;
};

// A student answering every question on the given list numbers: right, except every third,
// which takes the next choice; every fourth in a mid-gray pencil.
Student MixedStudent(const GradeFixture& fixture, const std::vector<int>& lists) {
    // The pattern goes by position in the list, not by question number: positions 2, 5, 8 are
    // wrong and positions 1, 5, 9 are gray, so position 5 is both. A page's pattern is thus the
    // same whichever questions it holds.
    Student student;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const int list = lists[i];
        int choice = fixture.RightChoice(list);
        if (i % 3 == 2) {
            // Choices count from 1, and the last one wraps to the first: with five choices, 3
            // becomes 4 and 5 becomes 1. The result differs from the right choice as long as there
            // are at least two.
            choice = choice % fixture.plan().choices + 1;
        }
        // Each question gets exactly one mark, which lets the tests take marks.front() as the
        // student's answer.
        student.answers[list] = {{choice, i % 4 == 1 ? Pencil::MidGray : Pencil::Dark}};
    }
    // The tests compare these two numbers literally with what is read from a first page, so a
    // change here must be made there too.
    student.classNumber = 3;
    student.studentNumber = 27;
    return student;
}

// Gives GradePage one channel. A scan that already has one is returned as it is, sharing its
// pixels with the argument, since copying a cv::Mat does not copy the image.
cv::Mat Gray(const cv::Mat& scan) {
    if (scan.channels() == 1) {
        return scan;
    }
    cv::Mat gray;
    cv::cvtColor(scan, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// Each call loads a new fixture from the files, so tests share the written sheets but not a
// fixture.
std::unique_ptr<GradeFixture> Fixture(const WrittenSheet& sheet) {
    return std::make_unique<GradeFixture>(sheet.layout, sheet.pdf);
}

TEST(ProgramSheetTest, TheSheetsAreWrittenAsExpected) {
    const ProgramSheets& sheets = ProgramSheets::Get();
    const auto sample = Fixture(sheets.sample);
    const auto longExam = Fixture(sheets.longExam);
    // What the tests below stand on: bubbles on every page, and the long exam's rows over
    // more than one page.
    EXPECT_EQ(sample->layout().pages.size(), 1u);
    // The marking test below picks questions by position up to index 10 and asks for at least 12
    // on the page, which these 13 on a single page satisfy.
    EXPECT_EQ(sample->objective().size(), 13u);
    // Stops the test here if there is no second page, which the cases for page 2 rely on.
    ASSERT_GE(longExam->layout().pages.size(), 2u);
    for (const LayoutPage& page : longExam->layout().pages) {
        EXPECT_FALSE(page.bubbles.empty()) << page.page;
    }
    // Refusing another exam's sheet rests on the two ids being different.
    EXPECT_NE(sample->layout().examId, longExam->layout().examId);
}

// One simulated scan. The page counts from 1, and dpi is the resolution at which the marked page
// is drawn before the distortion, including its scale, is applied.
struct ScanCase {
    const char* name;
    bool longExam;
    int page;
    double dpi;
    Distortion distortion;
};

TEST(ProgramSheetTest, ReadsEveryAnswerOfDistortedScans) {
    // Distortion: degrees, scale, upside down, blur sigma, speckle, JPEG quality, colour.
    const ScanCase cases[] = {
        {"sample, 150 dpi, lightly blurred", false, 1, 150.0, {0.5, 1.0, false, 0.8, 0.0, 0}},
        {"sample, turned 5 degrees, 110 %, blurred, JPEG 50",
         false,
         1,
         200.0,
         {5.0, 1.1, false, 1.2, 0.0, 50}},
        {"sample, turned -5 degrees, 90 %, speckled, JPEG 50, colour",
         false,
         1,
         300.0,
         {-5.0, 0.9, false, 1.0, 0.002, 50, true}},
        {"sample, upside down, 150 dpi, blurred, speckled, JPEG 50",
         false,
         1,
         150.0,
         {-2.0, 1.05, true, 1.0, 0.001, 50}},
        {"sample, 600 dpi, turned 3 degrees, 95 %", false, 1, 600.0,
         {3.0, 0.95, false, 2.0, 0.0005, 50}},
        {"long exam page 1, colour, 105 %", true, 1, 200.0, {-4.0, 1.05, false, 1.0, 0.001, 50, true}},
        // A QR code zbar reads only once it is cleaned of specks and made black and white.
        {"long exam page 1, 150 dpi, 90 %, blurred and speckled hard, colour",
         true,
         1,
         150.0,
         {-5.0, 0.9, false, 1.6, 0.003, 50, true}},
        {"long exam page 2, 150 dpi, 90 %, blurred and speckled hard", true, 2, 150.0,
         {5.0, 0.9, false, 1.6, 0.006, 50}},
        {"long exam page 2, 150 dpi, 90 %, speckled", true, 2, 150.0,
         {5.0, 0.9, false, 0.8, 0.002, 50}},
        {"long exam page 2, upside down, 110 %, colour", true, 2, 300.0,
         {-5.0, 1.1, true, 1.2, 0.001, 50, true}},
    };
    const ProgramSheets& sheets = ProgramSheets::Get();
    const auto sample = Fixture(sheets.sample);
    const auto longExam = Fixture(sheets.longExam);
    for (const ScanCase& scanCase : cases) {
        SCOPED_TRACE(scanCase.name);
        // Both fixtures are made once before the loop, and each case borrows the one it needs.
        GradeFixture& fixture = scanCase.longExam ? *longExam : *sample;
        // The same key goes to GradePage and to ExpectedScore, so both count the same points per
        // question.
        const AnswerKey key = fixture.Key(2.0);
        // Only the questions printed on the scanned page are answered. Answers for other pages
        // would be missing from the grade and break the size comparison below.
        const Student student = MixedStudent(fixture, fixture.ObjectiveOnPage(scanCase.page));
        // Without any answers the loop over them would check nothing and the case would pass for
        // no reason.
        ASSERT_FALSE(student.answers.empty());
        const cv::Mat page = fixture.MarkedPage(student, scanCase.dpi, {}, scanCase.page);
        ASSERT_FALSE(page.empty());
        const cv::Mat scan = Scan(page, scanCase.distortion, fixture.random());
        // Makes sure that a colour case really yields three channels, so that the conversion in
        // Gray() is used and not skipped.
        ASSERT_EQ(scan.channels(), scanCase.distortion.colour ? 3 : 1);
        const PageGrade grade = GradePage(Gray(scan), fixture.layout(), key);
        // Nothing below means anything for a refused page. The ASSERT leaves the whole test, so
        // the cases after a refused one are not run.
        ASSERT_EQ(grade.refusal, "");
        EXPECT_EQ(grade.sheetPage, scanCase.page);
        // Upside down is two quarter turns. The few degrees of tilt in the cases, up to 5 either
        // way, must not count as a turn.
        EXPECT_EQ(grade.quarterTurns, scanCase.distortion.upsideDown ? 2 : 0);
        // Together with the lookup of each list number below, equal sizes mean that the grade
        // holds exactly the answered questions and no extra ones.
        EXPECT_EQ(grade.answers.size(), student.answers.size());
        for (const auto& [list, marks] : student.answers) {
            SCOPED_TRACE("question " + std::to_string(list));
            // Checked first because at() throws on a missing question.
            ASSERT_TRUE(grade.answers.contains(list));
            EXPECT_EQ(grade.answers.at(list), std::vector<int>{marks.front().choice});
        }
        // The student has a class and a number in every case, but only page 1 is expected to give
        // them. A later page must leave both unset.
        if (scanCase.page == 1) {
            EXPECT_EQ(grade.classNumber, 3);
            EXPECT_EQ(grade.studentNumber, 27);
        } else {
            EXPECT_FALSE(grade.classNumber);
            EXPECT_FALSE(grade.studentNumber);
        }
        EXPECT_EQ(grade.form, "A");
        EXPECT_DOUBLE_EQ(grade.score, ExpectedScore(fixture, student, key));
        // Mid-gray marks must be read without doubt, so no spot is expected. The name is streamed
        // only when the check fails, which is when front() has an element to return.
        EXPECT_TRUE(grade.spots.empty()) << grade.spots.front().name;
    }
}

TEST(ProgramSheetTest, FlagsBlanksDoubleMarksAndFaintMarks) {
    const ProgramSheets& sheets = ProgramSheets::Get();
    const auto sample = Fixture(sheets.sample);
    const auto longExam = Fixture(sheets.longExam);
    struct Row {
        const char* name;
        // Borrowed from the two unique_ptrs above, which outlive the table.
        GradeFixture* fixture;
        int page;
        double dpi;
        Distortion distortion;
    };
    const Row rows[] = {
        {"sample", sample.get(), 1, 200.0, {-3.0, 1.05, false, 1.0, 0.001, 50}},
        {"long exam page 2", longExam.get(), 2, 150.0, {2.0, 0.95, true, 0.8, 0.001, 50, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GradeFixture& fixture = *row.fixture;
        const std::vector<int> lists = fixture.ObjectiveOnPage(row.page);
        // The highest position used below is 10, so 11 questions would do for the lookups. One
        // more leaves at least one untouched after the last doubtful row.
        ASSERT_GE(lists.size(), 12u);
        Student student;
        for (const int list : lists) {
            student.answers[list] = {{fixture.RightChoice(list), Pencil::Dark}};
        }
        // The four doubtful rows stand apart, with plainly marked ones between them, and the spots
        // are expected in this same order.
        const int blank = lists[1];
        const int twice = lists[4];
        const int faint = lists[7];
        const int erased = lists[10];
        // The next choice, wrapping from the last to 1, so it is never the right one: a right
        // choice of 5 out of 5 gives 1.
        const int wrong = fixture.RightChoice(twice) % fixture.plan().choices + 1;
        const int stray = fixture.RightChoice(erased) % fixture.plan().choices + 1;
        student.answers.erase(blank);
        student.answers[twice] = {{fixture.RightChoice(twice), Pencil::Dark},
                                  {wrong, Pencil::Dark}};
        student.answers[faint] = {{fixture.RightChoice(faint), Pencil::Faint}};
        // A dark mark with a faint one beside it, as left by rubbing out. Unlike the lone faint
        // mark above, this row still has a readable answer.
        student.answers[erased] = {{fixture.RightChoice(erased), Pencil::Dark},
                                   {stray, Pencil::Faint}};
        student.classNumber = 12;
        student.studentNumber = 5; // tens digit left blank: reads as 0
        const cv::Mat scan = Scan(fixture.MarkedPage(student, row.dpi, {}, row.page),
                                  row.distortion, fixture.random());
        const PageGrade grade = GradePage(Gray(scan), fixture.layout(), fixture.Key());
        ASSERT_EQ(grade.refusal, "");
        std::vector<std::string> names;
        for (const CheckSpot& spot : grade.spots) {
            names.push_back(spot.name);
            EXPECT_FALSE(spot.crop.empty()) << spot.name;
        }
        const auto q = [](int list) { return "q" + std::to_string(list); };
        // An ASSERT, because the loop below indexes four spots. Equal lists also mean that no
        // plainly marked row was flagged.
        ASSERT_EQ(names, (std::vector<std::string>{q(blank), q(twice), q(faint), q(erased)}));
        // In the order of the names above. The last two are both Faint although only the erased
        // row yields an answer.
        const RowDoubt doubts[] = {RowDoubt::Blank, RowDoubt::Double, RowDoubt::Faint,
                                   RowDoubt::Faint};
        for (std::size_t i = 0; i < std::size(doubts); ++i) {
            EXPECT_EQ(grade.spots[i].doubt, doubts[i]) << grade.spots[i].name;
        }
        // A blank question still has an entry, with an empty list of choices, so at() finds it.
        EXPECT_EQ(grade.answers.at(blank), std::vector<int>{});
        // Both choices are reported in rising order whichever is right: a right choice of 5 with a
        // wrong one of 1 gives {1, 5}.
        EXPECT_EQ(grade.answers.at(twice),
                  (std::vector<int>{std::min(wrong, fixture.RightChoice(twice)),
                                    std::max(wrong, fixture.RightChoice(twice))}));
        EXPECT_EQ(grade.answers.at(faint), std::vector<int>{});
        // The faint mark raises a doubt but does not join the answer, so the question still earns
        // its point. With 13 questions on the page the score is 10.
        EXPECT_EQ(grade.answers.at(erased), std::vector<int>{fixture.RightChoice(erased)});
        // Every question of the page but the blank, the double mark and the faint one.
        EXPECT_DOUBLE_EQ(grade.score, static_cast<double>(lists.size() - 3));
        if (row.page == 1) {
            EXPECT_EQ(grade.classNumber, 12);
            EXPECT_EQ(grade.studentNumber, 5);
        }
    }
}

TEST(ProgramSheetTest, RefusesAnotherExamsSheet) {
    const ProgramSheets& sheets = ProgramSheets::Get();
    const auto sample = Fixture(sheets.sample);
    const auto longExam = Fixture(sheets.longExam);
    // Taken from the layouts rather than written out, so the expected messages follow whatever ids
    // the builder gives.
    const std::string sampleId = sample->layout().examId;
    const std::string longId = longExam->layout().examId;
    struct Row {
        const char* name;
        // The sheet that is marked and scanned; graded below supplies the layout and key it is
        // held against. The two rows swap these roles.
        GradeFixture* scanned;
        int page;
        const GradeFixture* graded;
        std::string refusal;
    };
    const Row rows[] = {
        {"the sample's sheet against the long exam's layout", sample.get(), 1, longExam.get(),
         "another exam's sheet (exam " + sampleId + ", the layout is of exam " + longId + ")"},
        {"the long exam's page 2 against the sample's layout", longExam.get(), 2, sample.get(),
         "another exam's sheet (exam " + longId + ", the layout is of exam " + sampleId + ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Student student = MixedStudent(*row.scanned, row.scanned->ObjectiveOnPage(row.page));
        // The distortion leaves colour off, so the scan has one channel and goes to GradePage
        // without Gray().
        const cv::Mat scan = Scan(row.scanned->MarkedPage(student, 200.0, {}, row.page),
                                  {2.0, 1.0, false, 1.0, 0.001, 50}, row.scanned->random());
        const PageGrade grade = GradePage(scan, row.graded->layout(), row.graded->Key());
        EXPECT_EQ(grade.refusal, row.refusal);
        // The sheet was filled in, yet a refused page must hand over none of its answers.
        EXPECT_TRUE(grade.answers.empty());
    }
}

// Splits on line feeds and drops one carriage return from the end of each line, so CRLF and LF
// text give the same result. Empty lines in between are kept, and a final line end adds no extra
// line.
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

// quorvane-grade on the long exam's layout file: two students' two pages each, in one colour
// scan-to-PDF, and the sample's sheet refused.
TEST(ProgramSheetTest, QuorvaneGradeReadsTheLayoutFileAndAColourPdf) {
    const ProgramSheets& sheets = ProgramSheets::Get();
    const auto longExam = Fixture(sheets.longExam);
    const auto sample = Fixture(sheets.sample);
    GradeFixture& fixture = *longExam;
    TempFolder folder;
    std::string key;
    // Writes "list choice" per line with no points, so each question counts 1, as the score worked
    // out below assumes.
    for (const auto& [list, entry] : fixture.Key().entries) {
        key += std::to_string(list) + " " + std::to_string(entry.choices.front()) + "\n";
    }
    WriteFileBytes(folder / "key.txt", key);
    const double dpi = 200.0;
    std::vector<cv::Mat> pages;
    // One entry per scan page, in step with pages, so the index of a row in the score file finds
    // the marks behind it.
    std::vector<std::map<int, std::vector<PencilMark>>> answers;
    // The order is student 0 page 1, student 0 page 2, student 1 page 1, student 1 page 2. The
    // expected rows rely on it: index / 2 is the student and an even index is a first page.
    for (int student = 0; student < 2; ++student) {
        for (int page = 1; page <= 2; ++page) {
            Student marked = MixedStudent(fixture, fixture.ObjectiveOnPage(page));
            marked.studentNumber = 27 + student;
            answers.push_back(marked.answers);
            // The students' stacks are turned different ways, and each second page is upside down,
            // so every page has to be straightened by itself.
            pages.push_back(Scan(fixture.MarkedPage(marked, dpi, {}, page),
                                 {student == 0 ? 3.0 : -2.0, 1.0, page == 2, 1.0, 0.001, 0, true},
                                 fixture.random()));
        }
    }
    ASSERT_TRUE(WriteScanPdf(folder / "scans.pdf", pages, dpi));
    Student other = MixedStudent(*sample, sample->ObjectiveOnPage(1));
    ASSERT_TRUE(cv::imwrite(folder / "other.jpg",
                            Scan(sample->MarkedPage(other, dpi), {1.0}, sample->random()),
                            {cv::IMWRITE_JPEG_QUALITY, 50}));

    const std::string errors = folder / "stderr.txt";
    const std::string command =
        Quoted(QUORVANE_GRADE_EXE) + " --sheet " + Quoted(sheets.longExam.layout) + " --key " +
        Quoted(folder / "key.txt") + " --out " + Quoted(folder / "out") + " " +
        Quoted(folder / "scans.pdf") + " " + Quoted(folder / "other.jpg") + " >/dev/null 2>" +
        Quoted(errors);
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    // The refused JPEG alone makes the status 1, though all pages of the PDF are graded.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string told = ReadFileBytes(errors);
    EXPECT_NE(told.find(folder / "other.jpg" + ": refused: another exam's sheet"),
              std::string::npos)
        << told;
    // Pages read without trouble are not mentioned on stderr.
    EXPECT_EQ(told.find("scans.pdf"), std::string::npos) << told;

    const std::vector<std::string> rows = Lines(ReadFileBytes(folder / "out/scores.csv"));
    // The header and four scan pages. The refused sheet gets no row.
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<int>& objective = fixture.objective();
    for (std::size_t index = 0; index < answers.size(); ++index) {
        SCOPED_TRACE("scan page " + std::to_string(index + 1));
        const bool first = index % 2 == 0;
        // The page column is the place in the PDF, 1 to 4, not the sheet's page. Index 0 begins
        // "1,3,27,A" after the file name, and index 1, a second page without class and number,
        // begins "2,,,A".
        std::string expected = folder / "scans.pdf," + std::to_string(index + 1) + "," +
                               (first ? "3," + std::to_string(27 + index / 2) : ",") + ",A";
        double score = 0.0;
        // Every row has a column for each objective question of the exam. Those not on the scanned
        // page stay empty and add nothing to the score.
        for (const int list : objective) {
            const auto found = answers[index].find(list);
            expected += ",";
            if (found != answers[index].end()) {
                const int choice = found->second.front().choice;
                expected += std::to_string(choice);
                score += choice == fixture.RightChoice(list) ? 1.0 : 0.0;
            }
        }
        char points[32];
        // %g drops needless zeros, so 12.0 is written as 12. The comma after it opens the check
        // column, which is empty for a page without doubts.
        std::snprintf(points, sizeof points, "%g", score);
        expected += std::string(",") + points + ",";
        EXPECT_EQ(rows[index + 1], expected);
    }
}

} // namespace
} // namespace quorvane::testing
