#pragma once

// Temporary program and user folders, files and child processes for the application tests.

#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace quorvane::testing {

namespace fs = std::filesystem;

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-app-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path path;
};

// Writes bytes to path, making its parent folders.
inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether bytes look like a whole PDF file: the header at the start, the end marker at the end.
inline bool LooksLikePdf(const std::string& bytes) {
    const std::string end = "%%EOF";
    const auto last = bytes.find_last_not_of("\r\n ");
    return bytes.starts_with("%PDF-") && last != std::string::npos && last + 1 >= end.size() &&
           bytes.compare(last + 1 - end.size(), end.size(), end) == 0;
}

// The page count of the document's page tree (the largest /Count in the file; the papers
// written here have no outlines), or -1 when there is none.
inline int PdfPageCount(const std::string& bytes) {
    static const std::regex count(R"(/Count (\d+))");
    int pages = -1;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), count);
         it != std::sregex_iterator(); ++it) {
        pages = std::max(pages, std::stoi((*it)[1]));
    }
    return pages;
}

// The lines of a text, without their line breaks.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The four images of one question in its local exam folder, and the side mark, as small
// text-like PNGs.
inline void WriteQuestionImages(const fs::path& programFolder, int key, const std::string& type) {
    const std::string name = std::to_string(key);
    const fs::path folder = programFolder / "qvd" / "local_exam" / ("ek-" + name);
    fs::create_directories(folder);
    for (const char* section : {"exam", "objective", "answer", "explain"}) {
        const fs::path file = folder / (name + "-print-" + type + "-" + section + ".png");
        ASSERT_TRUE(WritePng(file.string(), PngSpec{}, TextLikeSample)) << file;
    }
    ASSERT_TRUE(
        WritePng((programFolder / "qvd" / "A001400721.png").string(), PngSpec{}, TextLikeSample));
}

struct ProcessResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs program with args, standard output and error captured through files in scratch.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const fs::path& scratch) {
    const std::string outPath = (scratch / "stdout.txt").string();
    const std::string errPath = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

} // namespace quorvane::testing
