#pragma once

// The command line of quorvane-grade.

#include "grade/GradeRun.h"

#include <string>
#include <vector>

namespace quorvane {

struct GradeCommandLine {
    GradeRequest request;
    bool help = false;
    bool version = false;
    // Empty when every argument was accepted; otherwise what was wrong, for the usage message.
    std::string error;
};

inline constexpr const char* kGradeProgramName = "quorvane-grade";

// Reads the arguments after the program name: --sheet FILE and --key FILE (both needed unless
// --help or --version is given), --out DIR, and one SCAN or more. An unknown option, an empty
// value, or no scan is an error.
GradeCommandLine ParseGradeCommandLine(const std::vector<std::string>& args);

// The help text, ending with a line break.
std::string GradeUsageText();

// "quorvane-grade <version>\n".
std::string GradeVersionText();

} // namespace quorvane
