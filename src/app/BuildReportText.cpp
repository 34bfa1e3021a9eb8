/*
 * Turns the outcome of a build into lines of text for the user. DescribeProblems gathers the whole
 * report and takes its first lines from DescribeListLines, which joins the list's own problem with
 * the warnings about its content. An empty string from the list description means there is nothing
 * to tell, and callers here add no line for it.
 */
#include "app/BuildReportText.h"

#include "app/ListCheckText.h"

namespace quorvane {

namespace {

std::string DescribeListProblemOnly(ExamListProblem problem, const std::string& listPath) {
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
    // Reached only by a value outside the named ones; it then reads as no problem.
    return {};
}

} // namespace

std::string DescribeListProblem(ExamListProblem problem, const std::string& listPath,
                                ListEncoding encoding) {
    std::string line = DescribeListProblemOnly(problem, listPath);
    // The encoding hint is attached only to an existing problem line; a list that loaded without a
    // problem gives an empty string whatever its encoding.
    if (!line.empty() && encoding != ListEncoding::Cp949) {
        line += " (" + EncodingHint(encoding) + ")";
    }
    return line;
}

std::string NoUserFolderText() {
    return "cannot find a user folder to write the paper in (HOME is not set and the password "
           "database has no entry for this user); name one with --user-folder DIR";
}

std::string DescribePageLimit(int firstDroppedQuestion, std::int32_t pagesKept) {
    return "the paper needs more pages than the PDF library allows: it stops after page " +
           std::to_string(pagesKept) + ", and question " + std::to_string(firstDroppedQuestion) +
           " and every question after it are missing or cut short";
}

// Entries are numbered from 1, so the first one missing is the limit plus one: a limit of 100
// would name question 101.
std::string DescribeEntryLimit(std::size_t leftOut) {
    return "the exam list has " + std::to_string(leftOut) + " entries more than the " +
           std::to_string(kMaxExamEntries) + " that are read: question " +
           std::to_string(kMaxExamEntries + 1) + " and every question after it are missing";
}

std::vector<std::string> DescribeListLines(ExamListProblem problem, const std::string& listPath,
                                           ListEncoding encoding,
                                           const std::vector<ListWarning>& warnings) {
    std::vector<std::string> lines;
    std::string listLine = DescribeListProblem(problem, listPath, encoding);
    // Worked out before the line is moved into the result, since its text can't be relied on after
    // the move.
    const bool hinted = !listLine.empty() && encoding != ListEncoding::Cp949;
    if (!listLine.empty()) {
        lines.push_back(std::move(listLine));
    }
    // The encoding warning is dropped only when the first line carries the hint. If the list had
    // no problem of its own, the warning is kept, as nothing else would tell the user about the
    // encoding.
    for (const ListWarning& warning : warnings) {
        // The list's line already says what the encoding warning would.
        if (!(hinted && warning.kind == ListWarningKind::ForeignEncoding)) {
            lines.push_back(DescribeListWarning(warning));
        }
    }
    return lines;
}

// The order is fixed: list lines, failed images, entries left out, then the page limit. A zero
// count or question number means that the limit was not met and adds no line. Image paths are
// listed as they come, so a path repeated in the report is repeated here.
std::vector<std::string> DescribeProblems(const BuildReport& report) {
    std::vector<std::string> lines = DescribeListLines(report.listProblem, report.listPath,
                                                       report.listEncoding, report.listWarnings);
    for (const std::string& path : report.failedImages) {
        lines.push_back("cannot load the image file " + path);
    }
    if (report.entriesLeftOut > 0) {
        lines.push_back(DescribeEntryLimit(report.entriesLeftOut));
    }
    if (report.firstDroppedQuestion > 0) {
        lines.push_back(DescribePageLimit(report.firstDroppedQuestion, report.pagesKept));
    }
    return lines;
}

} // namespace quorvane
