#pragma once

// A test fixture that runs quorvane-build on temporary program and user folders.

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::testing {

class BuildFolderTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(scratch()); }

    std::filesystem::path programFolder() const { return temp.path / "program"; }
    std::filesystem::path userFolder() const { return temp.path / "user"; }
    std::filesystem::path scratch() const { return temp.path / "scratch"; }
    std::filesystem::path listFile() const { return programFolder() / "qvd" / "exam.txt"; }
    std::filesystem::path outputFile() const { return userFolder() / "quorv" / "quorv.pdf"; }

    // Runs quorvane-build on the temporary folders, with extra arguments after the folders.
    ProcessResult Run(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"--program-folder", programFolder().string(), "--user-folder",
                                      userFolder().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(QUORVANE_BUILD_EXE, args, scratch());
    }

    TempFolder temp;
};

} // namespace quorvane::testing
