#pragma once

#include "app/BuildRun.h"

#include <string>
#include <vector>

namespace quorvane {

// One line (without its line break) for each thing the build run could not use: the exam
// list file's problem, then each image file that could not be loaded. Empty when the run used
// everything. Whether the paper was written is not among them.
std::vector<std::string> DescribeProblems(const BuildReport& report);

// The line for the exam list file's problem; empty for ExamListProblem::None.
std::string DescribeListProblem(ExamListProblem problem, const std::string& listPath);

} // namespace quorvane
