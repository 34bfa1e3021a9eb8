// The window program started where no window can be shown: told in one line, before Qt starts.
#include "AppTestSupport.h"
#include "app/window/DisplayCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorvane {
namespace {

using testing::ProcessResult;
using testing::RunOptions;
using testing::TempFolder;
namespace fs = std::filesystem;

TEST(DisplayCheck, ADisplayIsNamedByAnyOfTheThreeVariablesWhenNotEmpty) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> environment;
        bool named;
    };
    const Row rows[] = {
        {"nothing set", {}, false},
        {"all three empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
         false},
        {"unrelated variables only", {{"TERM", "xterm"}, {"XDG_SESSION_TYPE", "x11"}}, false},
        {"an X display", {{"DISPLAY", ":0"}}, true},
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"a platform chosen outright", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"an empty X display beside a Wayland one", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "w"}},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto lookup = [&row](const char* name) -> const char* {
            const auto found = row.environment.find(name);
            return found == row.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(DisplayNamed(lookup), row.named);
    }
}

TEST(NoDisplay, TheWindowProgramSaysSoInOneLineAndWritesNothing) {
    TempFolder temp;
    const fs::path scratch = temp.path / "scratch";
    const fs::path user = temp.path / "user";
    fs::create_directories(scratch);
    RunOptions options;
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // Qt's own failure hangs or aborts; either ends the run here instead of the test's.
    options.deadline = std::chrono::seconds(60);
    const ProcessResult result = testing::RunProcess(
        QUORVANE_WINDOW_EXE,
        {"--program-folder", (temp.path / "program").string(), "--user-folder", user.string()},
        scratch, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, kExitNoDisplay) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, NoDisplayText());
    EXPECT_EQ(testing::Lines(result.err).size(), 1u);
    EXPECT_NE(result.err.find("quorvane-build"), std::string::npos);
    EXPECT_FALSE(fs::exists(user));
}

TEST(NoDisplay, HelpAndVersionNeedNone) {
    TempFolder temp;
    RunOptions options;
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    options.deadline = std::chrono::seconds(60);
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const ProcessResult result =
            testing::RunProcess(QUORVANE_WINDOW_EXE, {option}, temp.path, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_FALSE(result.out.empty());
        EXPECT_EQ(result.err, "");
    }
}

} // namespace
} // namespace quorvane
