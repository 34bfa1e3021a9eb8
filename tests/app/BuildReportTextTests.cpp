/*
 * Feeds DescribeProblems with BuildReport values filled in by hand, so the wording is checked with
 * no folder, image or paper on disk. Each row gives a list problem and failed images together with
 * the lines they must produce. The whole vector is compared, which fixes the wording, the number
 * of lines and their order.
 */
#include "app/BuildReportText.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(BuildReportText, OneLinePerThingThatCouldNotBeUsed) {
    struct Row {
        const char* name;
        ExamListProblem problem;
        std::vector<std::string> failedImages;
        std::vector<std::string> expected;
    };
    const std::string list = "/p/qvd/exam.txt";
    const Row rows[] = {
        {"nothing", ExamListProblem::None, {}, {}},
        {"unreadable",
         ExamListProblem::Unreadable,
         {},
         {"cannot read the exam list file /p/qvd/exam.txt (missing, unreadable or empty); the "
          "paper has no questions"}},
        {"not JSON",
         ExamListProblem::NotJson,
         {},
         {"the exam list file /p/qvd/exam.txt is not valid JSON; the paper has no questions"}},
        {"no exam_list",
         ExamListProblem::NoExamList,
         {},
         {"the exam list file /p/qvd/exam.txt has no \"exam_list\" array; the paper has no "
          "questions"}},
        {"stopped with images",
         ExamListProblem::LoadStopped,
         {"/p/a.png", "/p/b.png"},
         {"loading the exam list file /p/qvd/exam.txt stopped early; the paper has only the "
          "questions read before that",
          "cannot load the image file /p/a.png", "cannot load the image file /p/b.png"}},
        {"images only",
         ExamListProblem::None,
         {"/p/qvd/A001400721.png"},
         {"cannot load the image file /p/qvd/A001400721.png"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BuildReport report;
        report.listPath = list;
        // The two causes add up: LoadStopped with two images gives three lines, the list problem
        // first and then the images in stored order, while None with one image gives the image
        // line alone.
        report.listProblem = row.problem;
        report.failedImages = row.failedImages;
        EXPECT_EQ(DescribeProblems(report), row.expected);
    }
}

} // namespace
} // namespace quorvane
