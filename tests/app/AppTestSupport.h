#pragma once

// Temporary program and user folders, files and child processes for the application tests.

#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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
    int exitCode = -1;     // -1 when it did not exit normally
    bool timedOut = false; // killed because it outlived RunOptions::deadline
    std::string out;
    std::string err;
};

struct RunOptions {
    // "NAME=value" entries given to the child ahead of the inherited ones, which lose any
    // entry of the same name.
    std::vector<std::string> setEnvironment;
    // Names of inherited entries left out.
    std::vector<std::string> unsetEnvironment;
    // When false the child sees setEnvironment only.
    bool inheritEnvironment = true;
    // The child is killed (and the result says so) when it has not ended by then.
    std::optional<std::chrono::milliseconds> deadline;
    // Runs the child as this user and group with no supplementary groups (needs root).
    std::optional<uid_t> user;
    // Standard output a pipe whose reading end is closed, SIGPIPE at its default; the
    // result's out stays empty.
    bool stdoutToClosedPipe = false;
};

namespace detail {

inline std::string EnvironmentName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

inline std::vector<std::string> ChildEnvironment(const RunOptions& options) {
    std::vector<std::string> entries(options.setEnvironment);
    if (!options.inheritEnvironment) {
        return entries;
    }
    std::vector<std::string> dropped(options.unsetEnvironment);
    for (const std::string& entry : options.setEnvironment) {
        dropped.push_back(EnvironmentName(entry));
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited = *entry;
        if (std::find(dropped.begin(), dropped.end(), EnvironmentName(inherited)) ==
            dropped.end()) {
            entries.push_back(inherited);
        }
    }
    return entries;
}

inline std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Forks a child that takes on the user before it runs program; -1 when fork fails. Only
// async-signal-safe calls between fork and exec.
inline pid_t ForkAsUser(uid_t uid, const char* program, char* const argv[], char* const envp[],
                        const char* outPath, const char* errPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
            setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) {
            _exit(127);
        }
        execve(program, argv, envp);
        _exit(127);
    }
    return pid;
}

} // namespace detail

// Runs program with args, standard output and error captured through files in scratch (the
// output through a closed pipe when the options say so).
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const fs::path& scratch, const RunOptions& options = {}) {
    constexpr auto kPollInterval = std::chrono::milliseconds(20);
    const std::string outPath = (scratch / "stdout.txt").string();
    const std::string errPath = (scratch / "stderr.txt").string();
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv = detail::NullTerminated(argStrings);
    std::vector<std::string> envStrings = detail::ChildEnvironment(options);
    std::vector<char*> envp = detail::NullTerminated(envStrings);

    ProcessResult result;
    pid_t pid = 0;
    if (options.user) {
        pid = detail::ForkAsUser(*options.user, program.c_str(), argv.data(), envp.data(),
                                 outPath.c_str(), errPath.c_str());
        if (pid < 0) {
            ADD_FAILURE() << "cannot start " << program;
            return result;
        }
    } else {
        int pipeEnds[2] = {-1, -1};
        if (options.stdoutToClosedPipe) {
            if (pipe(pipeEnds) != 0) {
                ADD_FAILURE() << "cannot make a pipe";
                return result;
            }
            close(pipeEnds[0]);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (options.stdoutToClosedPipe) {
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, SIGPIPE);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (options.stdoutToClosedPipe) {
            close(pipeEnds[1]);
        }
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return result;
        }
    }

    int status = 0;
    if (options.deadline) {
        const auto end = std::chrono::steady_clock::now() + *options.deadline;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                result.timedOut = true;
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    if (!result.timedOut && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    if (!options.stdoutToClosedPipe) {
        result.out = ReadFile(outPath);
    }
    result.err = ReadFile(errPath);
    return result;
}

} // namespace quorvane::testing
