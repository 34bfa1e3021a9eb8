#include "paper/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane {

namespace {

constexpr char kTemporarySuffix[] = ".XXXXXX";
constexpr mode_t kNewFileMode = 0666;

// umask can only be read by setting it; nothing else in the program changes it.
mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

FileReplacementResult ReplaceFile(const std::string& path,
                                  const std::function<bool(const std::string&)>& writeTo) {
    std::vector<char> name(path.begin(), path.end());
    name.insert(name.end(), std::begin(kTemporarySuffix), std::end(kTemporarySuffix)); // with NUL
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return FileReplacementResult::TemporaryNotMade;
    }
    // mkstemp's 0600 would make the paper unreadable to others where a plain write would not.
    fchmod(fd, kNewFileMode & ~CurrentUmask());
    close(fd);
    const std::string temporary(name.data());
    if (!writeTo(temporary)) {
        std::remove(temporary.c_str());
        return FileReplacementResult::WriteFailed;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        std::remove(temporary.c_str());
        errno = renameError;
        return FileReplacementResult::RenameFailed;
    }
    return FileReplacementResult::Replaced;
}

} // namespace quorvane
