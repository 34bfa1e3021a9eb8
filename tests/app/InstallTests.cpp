// The installed desktop entry, installed on its own into temporary prefixes.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::Lines;
using testing::ReadFile;
using testing::TempFolder;
namespace fs = std::filesystem;

// The value of a "Key=" line of a desktop entry; empty when there is none.
std::string EntryValue(const std::string& entry, const std::string& key) {
    for (const std::string& line : Lines(entry)) {
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

TEST(Install, TheDesktopEntryStartsTheInstalledProgramWithTheInstalledIcon) {
    if (!QUORVANE_INSTALLS_DESKTOP_ENTRY) {
        GTEST_SKIP() << "built without the window program";
    }
    struct Row {
        const char* name;
        const char* prefixName;
        // How the program's path stands in Exec: as it is, or quoted.
        bool quoted;
    };
    const Row rows[] = {
        {"plain prefix", "prefix", false},
        {"prefix with a space", "my prefix", true},
    };
    TempFolder temp;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path prefix = temp.path / row.prefixName;
        const testing::ProcessResult result =
            testing::RunProcess(QUORVANE_CMAKE,
                                {"--install", QUORVANE_BINARY_DIR, "--component", "desktop",
                                 "--prefix", prefix.string()},
                                temp.path);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string entry = ReadFile(prefix / "share" / "applications" / "quorvane.desktop");
        ASSERT_FALSE(entry.empty());
        const std::string program = (prefix / "bin" / "quorvane").string();
        EXPECT_EQ(EntryValue(entry, "Exec"), row.quoted ? "\"" + program + "\"" : program);
        const fs::path icon = EntryValue(entry, "Icon");
        EXPECT_TRUE(icon.is_absolute()) << icon;
        EXPECT_TRUE(fs::is_regular_file(icon)) << icon;
        EXPECT_EQ(EntryValue(entry, "Name"), "Quorvane");
    }
}

} // namespace
} // namespace quorvane
