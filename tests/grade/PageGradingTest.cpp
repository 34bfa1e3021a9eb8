#include "GradeFixture.h"

#include "grade/PageGrading.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace quorvane::testing {
namespace {

// Every question answered: right, except every third one, which takes the next choice.
Student MixedStudent(const GradeFixture& fixture) {
    Student student;
    for (int list = 1; list <= fixture.spec().objective; ++list) {
        int choice = fixture.RightChoice(list);
        if (list % 3 == 0) {
            choice = choice % fixture.spec().choices + 1;
        }
        student.answers[list] = {{choice, list % 4 == 1 ? Pencil::MidGray : Pencil::Dark}};
    }
    student.classNumber = 3;
    student.studentNumber = 27;
    return student;
}

double ExpectedScore(const GradeFixture& fixture, const Student& student, const AnswerKey& key) {
    double score = 0.0;
    for (const auto& [list, marks] : student.answers) {
        if (marks.size() == 1 && marks.front().choice == fixture.RightChoice(list)) {
            score += key.entries.at(list).points;
        }
    }
    return score;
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
    GradeFixture fixture;
    const AnswerKey key = fixture.Key(2.0);
    const Student student = MixedStudent(fixture);
    for (const ScanCase& scanCase : cases) {
        SCOPED_TRACE(scanCase.name);
        const cv::Mat page = fixture.MarkedPage(student, scanCase.dpi);
        cv::Mat scan = Scan(page, scanCase.distortion, fixture.random());
        if (scan.channels() == 3) {
            cv::Mat gray;
            cv::cvtColor(scan, gray, cv::COLOR_BGR2GRAY);
            scan = gray;
        }
        const PageGrade grade = GradePage(scan, fixture.layout(), key);
        ASSERT_EQ(grade.refusal, "");
        EXPECT_EQ(grade.quarterTurns, scanCase.distortion.upsideDown ? 2 : 0);
        for (const auto& [list, marks] : student.answers) {
            SCOPED_TRACE("question " + std::to_string(list));
            ASSERT_TRUE(grade.answers.contains(list));
            EXPECT_EQ(grade.answers.at(list), std::vector<int>{marks.front().choice});
        }
        EXPECT_EQ(grade.classNumber, 3);
        EXPECT_EQ(grade.studentNumber, 27);
        EXPECT_EQ(grade.form, "A");
        EXPECT_DOUBLE_EQ(grade.score, ExpectedScore(fixture, student, key));
        EXPECT_TRUE(grade.spots.empty()) << grade.spots.front().name;
    }
}

} // namespace
} // namespace quorvane::testing
