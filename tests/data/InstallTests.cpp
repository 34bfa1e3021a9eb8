// The manual pages and the completion installed under a prefix by cmake --install.
#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

using testing::BuiltPrograms;
using testing::Program;
using testing::ReadFile;
using testing::TempFolder;
namespace fs = std::filesystem;

TEST(InstallManual, PutsTheManualPagesAndTheCompletionOfEachProgramUnderThePrefix) {
    TempFolder temp;
    const fs::path prefix = temp.path / "prefix";
    const testing::ProcessResult result = testing::RunProcess(
        QUORVANE_CMAKE,
        {"--install", QUORVANE_BINARY_DIR, "--component", "manual", "--prefix", prefix.string()},
        temp.path);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path completions = prefix / "share" / "bash-completion" / "completions";
    for (const Program& program : BuiltPrograms()) {
        SCOPED_TRACE(program.name);
        const fs::path page =
            prefix / "share" / "man" / "man1" / (std::string(program.name) + ".1.gz");
        EXPECT_EQ(ReadFile(page), ReadFile(fs::path(QUORVANE_MAN_DIR) / page.filename()));
        // bash-completion loads a command's completion from the file of its name.
        EXPECT_EQ(ReadFile(completions / program.name), ReadFile(QUORVANE_COMPLETION_SCRIPT));
    }
    EXPECT_EQ(ReadFile(prefix / "share" / "man" / "man1" / "quorvane-grade.1.gz"),
              ReadFile(fs::path(QUORVANE_MAN_DIR) / "quorvane-grade.1.gz"));
    EXPECT_EQ(ReadFile(completions / "quorvane-grade"), ReadFile(QUORVANE_GRADE_COMPLETION));
    // Nothing of the package's system files lands in the prefix.
    EXPECT_FALSE(fs::exists(prefix / "usr"));
}

} // namespace
} // namespace quorvane
