/*
 * Grades pages whose marks are known and compares the result with them. GradeFixture draws a
 * synthetic sheet and fills in a Student's bubbles, Scan distorts the image, and GradePage reads
 * it back with the fixture's layout and key. The tests cover distorted scans, rows in doubt, a
 * second form with another question order, and pages that must be refused. Each test looks at the
 * refusal before the answers, because those mean something only on an accepted page.
 */
#include "GradeFixture.h"

#include "grade/PageGrading.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace quorvane::testing {
namespace {

// Every question answered: right, except every third one, which takes the next choice.
Student MixedStudent(const GradeFixture& fixture) {
    Student student;
    for (int list = 1; list <= fixture.plan().objective; ++list) {
        int choice = fixture.RightChoice(list);
        if (list % 3 == 0) {
            // Steps to the next choice and wraps round after the last: with five choices, question
            // 3 goes from 4 to 5, and question 9 from 5 to 1.
            choice = choice % fixture.plan().choices + 1;
        }
        // Questions 1, 5, 9 and so on are marked in a lighter pencil, which must still be read as
        // a full mark.
        student.answers[list] = {{choice, list % 4 == 1 ? Pencil::MidGray : Pencil::Dark}};
    }
    student.classNumber = 3;
    student.studentNumber = 27;
    return student;
}

struct ScanCase {
    const char* name;
    double dpi;
    Distortion distortion;
};

TEST(PageGradingTest, ReadsEveryAnswerOfADistortedScan) {
    const ScanCase cases[] = {
        {"clean 150 dpi", 150.0, {}},
        {"turned 5 degrees, 110 %, blurred, JPEG 50", 200.0, {5.0, 1.1, false, 1.2, 0.0, 50}},
        {"turned -5 degrees, 90 %, speckled", 200.0, {-5.0, 0.9, false, 0.8, 0.002, 50}},
        {"upside down, colour", 200.0, {2.0, 1.0, true, 1.0, 0.001, 50, true}},
        {"600 dpi, turned 3 degrees", 600.0, {3.0, 0.95, false, 2.0, 0.0005, 50}},
    };
    // The cases share one fixture and its random generator, which has a fixed seed. Runs repeat,
    // but adding or moving a case can change the noise of those after it.
    GradeFixture fixture;
    // Two points a question, so that a score which merely counted right answers would fail.
    const AnswerKey key = fixture.Key(2.0);
    const Student student = MixedStudent(fixture);
    for (const ScanCase& scanCase : cases) {
        SCOPED_TRACE(scanCase.name);
        const cv::Mat page = fixture.MarkedPage(student, scanCase.dpi);
        cv::Mat scan = Scan(page, scanCase.distortion, fixture.random());
        // GradePage is given a single-channel image here, so the colour scan is converted first.
        if (scan.channels() == 3) {
            cv::Mat gray;
            cv::cvtColor(scan, gray, cv::COLOR_BGR2GRAY);
            scan = gray;
        }
        const PageGrade grade = GradePage(scan, fixture.layout(), key);
        ASSERT_EQ(grade.refusal, "");
        // Only the half turn counts as quarter turns; a tilt of a few degrees leaves 0.
        EXPECT_EQ(grade.quarterTurns, scanCase.distortion.upsideDown ? 2 : 0);
        for (const auto& [list, marks] : student.answers) {
            SCOPED_TRACE("question " + std::to_string(list));
            // Stops before at(), which would throw on a question that was not read.
            ASSERT_TRUE(grade.answers.contains(list));
            EXPECT_EQ(grade.answers.at(list), std::vector<int>{marks.front().choice});
        }
        EXPECT_EQ(grade.classNumber, 3);
        EXPECT_EQ(grade.studentNumber, 27);
        EXPECT_EQ(grade.form, "A");
        EXPECT_DOUBLE_EQ(grade.score, ExpectedScore(fixture, student, key));
        // The name is streamed only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(grade.spots.empty()) << grade.spots.front().name;
    }
}

} // namespace
} // namespace quorvane::testing

namespace quorvane::testing {
namespace {

std::vector<std::string> SpotNames(const PageGrade& grade) {
    std::vector<std::string> names;
    for (const CheckSpot& spot : grade.spots) {
        names.push_back(spot.name);
        // Each spot must also carry a picture, whichever test asks for the names.
        EXPECT_FALSE(spot.crop.empty()) << spot.name;
    }
    return names;
}

TEST(PageGradingTest, FlagsBlanksDoubleMarksAndFaintMarks) {
    GradeFixture fixture;
    const AnswerKey key = fixture.Key();
    Student student;
    for (int list = 1; list <= fixture.plan().objective; ++list) {
        // Starts from a sheet that is right throughout; the lines below spoil four questions, each
        // in its own way.
        student.answers[list] = {{fixture.RightChoice(list), Pencil::Dark}};
    }
    student.answers.erase(2);                                       // blank
    student.answers[5] = {{1, Pencil::Dark}, {4, Pencil::Dark}};    // double
    student.answers[8] = {{fixture.RightChoice(8), Pencil::Faint}}; // faint only
    student.answers[11] = {{fixture.RightChoice(11), Pencil::Dark}, {4, Pencil::Faint}}; // erased
    student.classNumber = 12;
    student.studentNumber = 5; // tens digit left blank: reads as 0
    const cv::Mat scan = Scan(fixture.MarkedPage(student, 200.0),
                              {-3.0, 1.05, false, 1.0, 0.001, 50}, fixture.random());
    const PageGrade grade = GradePage(scan, fixture.layout(), key);
    ASSERT_EQ(grade.refusal, "");
    // Spots are expected in question order, with none for the sixteen clean questions, the form or
    // the student's numbers.
    EXPECT_EQ(SpotNames(grade), (std::vector<std::string>{"q2", "q5", "q8", "q11"}));
    const RowDoubt doubts[] = {RowDoubt::Blank, RowDoubt::Double, RowDoubt::Faint, RowDoubt::Faint};
    // Bounded by both lengths because the check above does not stop the test when the number of
    // spots is wrong.
    for (std::size_t i = 0; i < grade.spots.size() && i < std::size(doubts); ++i) {
        EXPECT_EQ(grade.spots[i].doubt, doubts[i]) << grade.spots[i].name;
    }
    // A blank question still has its entry, with no choices in it.
    EXPECT_EQ(grade.answers.at(2), std::vector<int>{});
    EXPECT_EQ(grade.answers.at(5), (std::vector<int>{1, 4}));
    EXPECT_EQ(grade.answers.at(8), std::vector<int>{});
    // The faint mark raises a doubt but is not taken as an answer, so question 11 still earns its
    // point.
    EXPECT_EQ(grade.answers.at(11), std::vector<int>{fixture.RightChoice(11)});
    // 20 questions less the blank, the faint one and the double mark (4 is not question 5's
    // answer, choice 1).
    EXPECT_DOUBLE_EQ(grade.score, 17.0);
    EXPECT_EQ(grade.classNumber, 12);
    EXPECT_EQ(grade.studentNumber, 5);
}

TEST(PageGradingTest, GradesFormBThroughItsOrder) {
    SheetPlan plan;
    plan.objective = 10;
    plan.written = 0;
    // The second form reverses the questions, so reading its bubbles in the first form's order
    // would give answers to the wrong questions.
    plan.forms = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}};
    GradeFixture fixture(plan);
    const AnswerKey key = fixture.Key();
    Student student;
    student.form = 1;
    for (int list = 1; list <= 10; ++list) {
        // Right on the even list numbers only.
        const int choice = list % 2 == 0 ? fixture.RightChoice(list)
                                         : fixture.RightChoice(list) % plan.choices + 1;
        student.answers[list] = {{choice, Pencil::Dark}};
    }
    student.classNumber = 7;
    student.studentNumber = 31;
    const cv::Mat scan =
        Scan(fixture.MarkedPage(student, 200.0), {1.0, 1.0, false, 1.0, 0.0, 50}, fixture.random());
    const PageGrade grade = GradePage(scan, fixture.layout(), key);
    ASSERT_EQ(grade.refusal, "");
    EXPECT_EQ(grade.form, "B");
    // Lists 2, 4, 6, 8 and 10 are right, at one point each.
    EXPECT_DOUBLE_EQ(grade.score, 5.0);
    for (const auto& [list, marks] : student.answers) {
        EXPECT_EQ(grade.answers.at(list), std::vector<int>{marks.front().choice}) << list;
    }
    EXPECT_TRUE(grade.spots.empty());

    // With no form marked the sheet is graded as form A and the form is to be checked.
    student.markForm = false;
    // The student's form is still the second one, so the marks lie in that form's places while the
    // page is graded as A; the score is therefore not compared.
    const PageGrade unmarked = GradePage(
        Scan(fixture.MarkedPage(student, 200.0), {}, fixture.random()), fixture.layout(), key);
    EXPECT_EQ(unmarked.form, "A");
    EXPECT_EQ(SpotNames(unmarked), std::vector<std::string>{"form"});
}

TEST(PageGradingTest, RefusesPagesItCannotTrust) {
    GradeFixture fixture;
    const AnswerKey key = fixture.Key();
    // No answers and no numbers: each of these pages must be refused whatever is marked on it.
    const Student student;
    struct Row {
        const char* name;
        cv::Mat scan;
        std::string refusal;
    };
    // The synthetic page is drawn anew for each call, so painting on this one leaves the other
    // rows' pages as they are.
    cv::Mat noMarks = fixture.MarkedPage(student, 150.0);
    for (const SheetMark& mark : fixture.layout().pages[0].marks) {
        // The layout measures in points, 72 to the inch, so one point is about 2.08 pixels at 150
        // dpi.
        const double scale = 150.0 / 72.0;
        // Layout heights run up from the bottom of an A4 page, 841.89 points high, while image
        // rows run down; subtracting mark.y and mark.size gives the square's top edge. The 2
        // pixels added on each side also cover what rounding leaves at the border.
        cv::rectangle(
            noMarks,
            cv::Rect(cv::Point(static_cast<int>(mark.x * scale) - 2,
                               static_cast<int>((841.89 - mark.y - mark.size) * scale) - 2),
                     cv::Size(static_cast<int>(mark.size * scale) + 4,
                              static_cast<int>(mark.size * scale) + 4)),
            cv::Scalar(250), cv::FILLED);
        break; // one mark gone is enough
    }
    // The first three rows keep all four marks and differ only in the QR text, so the refusal must
    // come from the code's content. The blank page is A4 at 150 dpi, 1240 by 1754 pixels.
    const Row rows[] = {
        {"another exam", fixture.MarkedPage(student, 150.0, "QVS1:0badc0de:1"),
         "another exam's sheet (exam 0badc0de, the layout is of exam 3f9a0c1d)"},
        {"a page the layout lacks", fixture.MarkedPage(student, 150.0, "QVS1:3f9a0c1d:2"),
         "page 2 is not in the layout"},
        {"not a sheet's code", fixture.MarkedPage(student, 150.0, "https://example.org"),
         "the QR code \"https://example.org\" is not an answer sheet's"},
        {"a missing mark", noMarks, "the four registration marks were not found"},
        {"a blank page", cv::Mat(1754, 1240, CV_8UC1, cv::Scalar(250)),
         "the four registration marks were not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GradePage(row.scan, fixture.layout(), key).refusal, row.refusal);
    }
}

} // namespace
} // namespace quorvane::testing
