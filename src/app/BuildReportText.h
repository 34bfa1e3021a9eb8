#pragma once

#include "app/BuildRun.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

// One line (without its line break) for each thing the build run could not use: the exam
// list file's problem, then each image file that could not be loaded. Empty when the run used
// everything. Whether the paper was written is not among them.
// List warnings follow the list's problem (each "warning: ..."); a paper cut short at the PDF
// library's page limit comes last.
std::vector<std::string> DescribeProblems(const BuildReport& report);

// The line for the exam list file's problem, with a hint when the file's encoding is not CP949;
// empty for ExamListProblem::None.
std::string DescribeListProblem(ExamListProblem problem, const std::string& listPath,
                                ListEncoding encoding = ListEncoding::Cp949);

// The exam list file's problem line, if any, then one line for each warning; the warning about
// a foreign encoding is left out when the problem line already carries the encoding hint.
std::vector<std::string> DescribeListLines(ExamListProblem problem, const std::string& listPath,
                                           ListEncoding encoding,
                                           const std::vector<ListWarning>& warnings);

// Why nothing is written when no user folder can be found (no HOME, no password entry): names
// --user-folder.
std::string NoUserFolderText();

// The line for a paper that lacks questions because the library would add no more pages.
std::string DescribePageLimit(int firstDroppedQuestion, std::int32_t pagesKept);

// The line for exam_list entries left out past kMaxExamEntries (leftOut of them).
std::string DescribeEntryLimit(std::size_t leftOut);

} // namespace quorvane
