#pragma once

// The programs the data files describe, and reading their --help.

#include "app/AppTestSupport.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quorvane::testing {

struct Program {
    const char* name;
    const char* path;
};

// The programs of this build: quorvane-build, and the window program when it is built.
inline std::vector<Program> BuiltPrograms() {
    std::vector<Program> programs{{"quorvane-build", QUORVANE_BUILD_EXE}};
    if (std::string(QUORVANE_WINDOW_EXE).empty()) {
        return programs;
    }
    programs.push_back({"quorvane", QUORVANE_WINDOW_EXE});
    return programs;
}

// The long options ("--name") a help text names, each once.
inline std::set<std::string> LongOptions(const std::string& help) {
    static const std::regex option(R"((?:^|[\s,\[(])(--[a-z][a-z0-9-]*))");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert((*it)[1]);
    }
    return options;
}

// The program's --help output; fails the test when the program does not give one.
// The window program reads its options before it needs a display; offscreen keeps a change
// there from hanging the test on a missing one.
inline std::string HelpText(const Program& program, const fs::path& scratch) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const ProcessResult result = RunProcess(program.path, {"--help"}, scratch);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(result.out.empty());
    return result.out;
}

} // namespace quorvane::testing
