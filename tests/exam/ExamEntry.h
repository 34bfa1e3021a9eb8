#pragma once

// Builds records from small exam list entries written as JSON, the way the build run does.

#include "exam/CExamInfo.h"
#include "fs/Folders.h"
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvane::testing {

// Every path test sees this program folder.
inline constexpr const char* kTestProgramFolder = "/prog";

// A record loaded from one entry; the parsed tree is gone before the record is returned.
inline std::unique_ptr<CExamInfo> LoadEntry(const char16_t* entryJson) {
    auto record = std::make_unique<CExamInfo>();
    const std::unique_ptr<JsonValue> entry = ParseJsonText(entryJson);
    EXPECT_NE(entry, nullptr) << "the test's JSON does not parse";
    if (entry) {
        record->LoadFromEntry(entry->members);
    }
    return record;
}

// Points the program folder at kTestProgramFolder for the tests of a suite.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramAppFolderOverride(kTestProgramFolder); }
    void TearDown() override { SetProgramAppFolderOverride(std::nullopt); }
};

} // namespace quorvane::testing
