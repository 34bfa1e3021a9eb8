#include "app/BuildReportText.h"

namespace quorvane {

std::string DescribeListProblem(ExamListProblem problem, const std::string& listPath) {
    switch (problem) {
    case ExamListProblem::None:
        return {};
    case ExamListProblem::Unreadable:
        return "cannot read the exam list file " + listPath +
               " (missing, unreadable or empty); the paper has no questions";
    case ExamListProblem::NotJson:
        return "the exam list file " + listPath + " is not valid JSON; the paper has no questions";
    case ExamListProblem::NoExamList:
        return "the exam list file " + listPath +
               " has no \"exam_list\" array; the paper has no questions";
    case ExamListProblem::LoadStopped:
        return "loading the exam list file " + listPath +
               " stopped early; the paper has only the questions read before that";
    }
    return {};
}

std::vector<std::string> DescribeProblems(const BuildReport& report) {
    std::vector<std::string> lines;
    if (std::string line = DescribeListProblem(report.listProblem, report.listPath);
        !line.empty()) {
        lines.push_back(std::move(line));
    }
    for (const std::string& path : report.failedImages) {
        lines.push_back("cannot load the image file " + path);
    }
    return lines;
}

} // namespace quorvane
