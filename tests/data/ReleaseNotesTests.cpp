// The package's changelog and the AppStream metainfo announce the version being built.
#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace quorvane {
namespace {

using testing::ReadFile;
namespace fs = std::filesystem;

TEST(ReleaseNotes, NewestEntryIsTheVersionBuilt) {
    struct Row {
        const char* name;
        fs::path file;
        // Its first match holds the newest version the file names.
        std::regex newest;
    };
    const fs::path source = QUORVANE_SOURCE_DIR;
    const Row rows[] = {
        {"Debian changelog", source / "packaging" / "changelog",
         std::regex(R"(^quorvane \(([^)]+)\) )")},
        {"AppStream releases", source / "data" / "metainfo" / "com.velmorra.quorvane.metainfo.xml",
         std::regex(R"re(<release version="([^"]+)")re")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = ReadFile(row.file);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, row.newest)) << row.file;
        EXPECT_EQ(match[1].str(), QUORVANE_VERSION);
    }
}

} // namespace
} // namespace quorvane
