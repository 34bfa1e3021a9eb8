#include "fs/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

namespace quorvane {

namespace {

constexpr char kSeparator = '/';
// The reader's block; each block's text ends at its first NUL byte.
constexpr std::size_t kReadBlockSize = 1024;
// Raw reads need no cutting, so they take larger blocks.
constexpr std::size_t kRawReadBlockSize = 64 * 1024;
// Every created level gets this, less the umask.
constexpr mode_t kNewFolderMode = 0777;

bool PathExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

void DropTrailingSeparator(std::string& path) {
    if (!path.empty() && path.back() == kSeparator) {
        path.pop_back();
    }
}

// Closes the descriptor when the reader leaves, whichever way.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The file opened for reading when it is a regular file; otherwise a descriptor of -1.
// O_NONBLOCK keeps a FIFO from stalling the open; only regular files are read, so a folder, a
// FIFO or a device reads as "" like any file that cannot be opened.
int OpenRegularFile(const std::string& path) {
    if (!PathExists(path)) {
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void EnsureDirectory(const std::string& path) {
    // Walk up to the first level that exists, or to an empty parent, where nothing is created;
    // the walk is a loop so a path of many levels cannot exhaust the stack.
    std::vector<std::string> missingLevels;
    std::string level = path;
    DropTrailingSeparator(level);
    while (!level.empty() && !PathExists(level)) {
        missingLevels.push_back(level);
        const std::size_t separator = level.rfind(kSeparator);
        level = separator == std::string::npos ? std::string() : level.substr(0, separator);
        DropTrailingSeparator(level);
    }
    // Top down. A level that cannot be created is left missing, and so are those below it.
    for (auto it = missingLevels.rbegin(); it != missingLevels.rend(); ++it) {
        mkdir(it->c_str(), kNewFolderMode);
    }
}

std::string CutBlocksAtNul(const std::string& bytes) {
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += kReadBlockSize) {
        const std::string_view block = std::string_view(bytes).substr(start, kReadBlockSize);
        text.append(block.substr(0, block.find('\0')));
    }
    return text;
}

std::string ReadWholeFile(const std::string& path) {
    return CutBlocksAtNul(ReadFileBytes(path));
}

std::string ReadFileBytes(const std::string& path) {
    const FileDescriptor file(OpenRegularFile(path));
    if (file.get() < 0) {
        return {};
    }
    std::string bytes;
    std::array<char, kRawReadBlockSize> block{};
    for (;;) {
        const ssize_t count = read(file.get(), block.data(), block.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        bytes.append(block.data(), static_cast<std::size_t>(count));
    }
    return bytes;
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace quorvane
