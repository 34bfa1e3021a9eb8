#include "pdf/FileReplacement.h"

#include "pdf/SaveTestHooks.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

namespace {

constexpr char kTemporarySuffix[] = ".XXXXXX";
// The letters mkstemp puts in place of the Xs.
constexpr std::size_t kTemporaryLetters = sizeof kTemporarySuffix - 2;
// A named temporary file is another save's for as long as that save holds its lock on it; one
// unlocked and untouched this long was left by a save that died (kill -9). The age covers the
// moments between the file's creation and its lock, and between its last write and its rename,
// when it is unlocked but its own.
constexpr std::time_t kStaleTemporarySeconds = 5 * 60;
constexpr mode_t kNewFileMode = 0666;
// Where an unnamed file can be named from: its descriptor's entry.
constexpr char kOwnDescriptors[] = "/proc/self/fd/";
// Fresh names tried for the link beside an existing file before giving up.
constexpr int kLinkNameAttempts = 100;

// umask can only be read by setting it; nothing else in the program changes it.
mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name mkostemp may have made from base: base, a dot, then its letters.
bool IsTemporaryNameOf(const char* entry, const std::string& base) {
    const std::string_view name(entry);
    if (name.size() != base.size() + 1 + kTemporaryLetters || !name.starts_with(base) ||
        name[base.size()] != '.') {
        return false;
    }
    for (const char c : name.substr(base.size() + 1)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Removes the named temporary files beside path that saves of path left behind when they died:
// regular files of this user, named as ReplaceThroughNamedFile names them, not written for
// kStaleTemporarySeconds and locked by no process. A live save holds its lock, so a build
// running beside this one keeps its file.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string base = NameOf(path);
    DIR* const folder = opendir(FolderOf(path).c_str());
    if (folder == nullptr) {
        return;
    }
    const int at = dirfd(folder);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        if (!IsTemporaryNameOf(entry->d_name, base)) {
            continue;
        }
        const int descriptor =
            openat(at, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == geteuid() && now - opened.st_mtime >= kStaleTemporarySeconds &&
            flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            unlinkat(at, entry->d_name, 0);
        }
        close(descriptor);
    }
    closedir(folder);
}

// What open gives where the file system or kernel has no unnamed files.
bool RefusesUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Keeps errno across a clean-up call.
template <typename CleanUp> void PreservingErrno(CleanUp cleanUp) {
    const int saved = errno;
    cleanUp();
    errno = saved;
}

// path with a random suffix, not yet taken as far as anyone can know.
std::string RandomNameBeside(const std::string& path) {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        bits = static_cast<std::uint64_t>(getpid()) << 32 ^ static_cast<std::uint64_t>(clock());
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(bits));
    return path + suffix;
}

// Gives the unnamed file behind descriptor the name path. Where path exists, the file is linked
// under a fresh name first and renamed over it, so that path never lacks a complete file.
FileReplacementResult NameUnnamedFile(int descriptor, const std::string& path) {
    const std::string self = kOwnDescriptors + std::to_string(descriptor);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (close(descriptor) != 0) {
            PreservingErrno([&] { unlink(path.c_str()); });
            return FileReplacementResult::CloseFailed;
        }
        return FileReplacementResult::Replaced;
    }
    int linkError = errno;
    for (int attempt = 0; linkError == EEXIST && attempt < kLinkNameAttempts; ++attempt) {
        const std::string name = RandomNameBeside(path);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            linkError = errno;
            continue;
        }
        if (close(descriptor) != 0) {
            PreservingErrno([&] { unlink(name.c_str()); });
            return FileReplacementResult::CloseFailed;
        }
        if (std::rename(name.c_str(), path.c_str()) != 0) {
            PreservingErrno([&] { unlink(name.c_str()); });
            return FileReplacementResult::RenameFailed;
        }
        return FileReplacementResult::Replaced;
    }
    close(descriptor);
    errno = linkError;
    return FileReplacementResult::RenameFailed;
}

FileReplacementResult ReplaceThroughUnnamedFile(int descriptor, const std::string& path,
                                                const std::function<bool(int)>& writeTo) {
    if (!writeTo(descriptor)) {
        close(descriptor); // the unnamed file goes with its last descriptor
        return FileReplacementResult::WriteFailed;
    }
    return NameUnnamedFile(descriptor, path);
}

FileReplacementResult ReplaceThroughNamedFile(const std::string& path,
                                              const std::function<bool(int)>& writeTo) {
    std::vector<char> name(path.begin(), path.end());
    name.insert(name.end(), std::begin(kTemporarySuffix), std::end(kTemporarySuffix)); // with NUL
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return FileReplacementResult::TemporaryNotMade;
    }
    // Held until the file is closed, so that no other save takes it for one left by a dead save.
    // Where locks are not had, it is kept by its age alone.
    flock(descriptor, LOCK_EX | LOCK_NB);
    // mkstemp's 0600 would make the paper unreadable to others where a plain write would not.
    fchmod(descriptor, kNewFileMode & ~CurrentUmask());
    const std::string temporary(name.data());
    if (!writeTo(descriptor)) {
        close(descriptor);
        unlink(temporary.c_str());
        return FileReplacementResult::WriteFailed;
    }
    if (close(descriptor) != 0) {
        PreservingErrno([&] { unlink(temporary.c_str()); });
        return FileReplacementResult::CloseFailed;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        PreservingErrno([&] { unlink(temporary.c_str()); });
        return FileReplacementResult::RenameFailed;
    }
    return FileReplacementResult::Replaced;
}

} // namespace

FileReplacementResult ReplaceFile(const std::string& path, const std::function<bool(int)>& writeTo,
                                  TemporaryKind kind) {
    RemoveStaleTemporaries(path);
    // Without /proc an unnamed file could not be named without privileges.
    if (kind == TemporaryKind::Unnamed && access(kOwnDescriptors, X_OK) == 0) {
        const auto openUnnamed = detail::saveTestHooks.openUnnamed;
        const std::string folder = FolderOf(path);
        constexpr int kFlags = O_TMPFILE | O_WRONLY | O_CLOEXEC;
        const int descriptor = openUnnamed ? openUnnamed(folder.c_str(), kFlags, kNewFileMode)
                                           : open(folder.c_str(), kFlags, kNewFileMode);
        if (descriptor >= 0) {
            return ReplaceThroughUnnamedFile(descriptor, path, writeTo);
        }
        if (!RefusesUnnamedFiles(errno)) {
            return FileReplacementResult::TemporaryNotMade;
        }
    }
    return ReplaceThroughNamedFile(path, writeTo);
}

} // namespace quorvane
