// The window program started where no window can be shown: told in one line, before Qt starts.
#include "AppTestSupport.h"
#include "app/window/DisplayCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::ProcessResult;
using testing::RunOptions;
using testing::TempFolder;
namespace fs = std::filesystem;

// Rows cover the difference between a variable that is absent and one that is set but empty.
// Neither names a display, and an empty DISPLAY must not hide a filled WAYLAND_DISPLAY.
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
        // Stands in for the real environment, so the test neither reads nor changes its own. An
        // absent name gives nullptr and an empty one gives "", and DisplayNamed has to take both.
        // The pointer returned belongs to the row's map, which outlives the call.
        const auto lookup = [&row](const char* name) -> const char* {
            const auto found = row.environment.find(name);
            return found == row.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(DisplayNamed(lookup), row.named);
    }
}

TEST(NoDisplay, TheWindowProgramSaysSoInOneLineAndWritesNothing) {
    const std::string advice = "; quorvane-build writes the papers without a window\n";
    struct Row {
        const char* name;
        std::vector<std::string> setEnvironment; // the other display variables are unset
        std::string told;
    };
    const Row rows[] = {
        {"no display named", {},
         "quorvane: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
         "set)" + advice},
        {"empty display variables", {"DISPLAY=", "WAYLAND_DISPLAY="},
         "quorvane: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
         "set)" + advice},
        // Named, but Qt cannot start on it: its fatal message is replaced, and its warnings
        // before it are not shown.
        {"an X display with no server", {"DISPLAY=:54321"},
         "quorvane: the window cannot be shown on the display named (DISPLAY=:54321)" + advice},
        {"a platform Qt does not have", {"QT_QPA_PLATFORM=no-such-platform"},
         "quorvane: the window cannot be shown on the display named "
         "(QT_QPA_PLATFORM=no-such-platform)" + advice},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder temp;
        const fs::path scratch = temp.path / "scratch";
        const fs::path user = temp.path / "user";
        // Only the scratch folder is made. The user folder stays absent, so that its existence
        // after the run would show that the program had written something.
        fs::create_directories(scratch);
        RunOptions options;
        // The session running the tests may itself have a display. All three variables are removed
        // so that the row's own values alone decide the outcome.
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        options.setEnvironment = row.setEnvironment;
        // A window that opens after all would keep running: the deadline ends it.
        options.deadline = std::chrono::seconds(60);
        const ProcessResult result = testing::RunProcess(
            QUORVANE_WINDOW_EXE,
            {"--program-folder", (temp.path / "program").string(), "--user-folder", user.string()},
            scratch, options);
        // Reaching the deadline means the program kept running instead of refusing to start.
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 3) << result.err; // the status the manual page gives
        EXPECT_EQ(result.out, "");
        // Compared whole: one more line from Qt, or a missing newline at the end, fails the row.
        EXPECT_EQ(result.err, row.told);
        EXPECT_FALSE(fs::exists(user));
    }
}

// Both options must be answered without a display, so they cannot depend on the check that ends
// the other runs with status 3. Their text goes to standard output, and standard error stays
// empty.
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
