#pragma once

#include "app/ListCheckRun.h"

#include <string>
#include <vector>

namespace quorvane {

// "the file is UTF-16 text: save the list as CP949" and the like; empty for CP949.
std::string EncodingHint(ListEncoding encoding);

// One line (without its line break) for a warning of the list check, starting with
// "warning: " and naming the question and member: "warning: question 3,
// answer_type_list[0].exam_print_height: -100000 is negative: ...".
std::string DescribeListWarning(const ListWarning& warning);

// "<path>:<line>:<column>: expected <what>": where the list's text first went wrong.
std::string DescribeJsonSyntaxError(const std::string& listPath, const JsonSyntaxError& error);

// The lines of quorvane-build --check: the list file's problem (and where its text went
// wrong), every warning, and every
// missing image file. Empty for a clean check.
std::vector<std::string> DescribeListCheck(const ListCheckReport& report);

} // namespace quorvane
