#pragma once

// Gives a test executable, and every program it starts, a cache home of its own in a temporary
// folder: nothing a test runs may write into the real user's cache. Register it once per
// executable with ::testing::AddGlobalTestEnvironment(new CacheHomeEnvironment).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorvane::testing {

class CacheHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::string folder;
};

} // namespace quorvane::testing
