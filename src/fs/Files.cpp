#include "fs/Files.h"

#include "fs/RegularFile.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvane {

namespace {

constexpr char kSeparator = '/';
// The reader's block; each block's text ends at its first NUL byte.
constexpr std::size_t kReadBlockSize = 1024;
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
    std::optional<RegularFileBytes> read =
        ReadRegularFile(path, std::numeric_limits<std::uint64_t>::max());
    return read ? std::move(read->bytes) : std::string();
}

bool IsRegularFile(const std::string& path) {
    return StatFile(path).kind == FileKind::Regular;
}

} // namespace quorvane
