#pragma once

// Files read only when they are regular files, opened so that a FIFO or a device in their place
// cannot make the open or the read wait.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

// What tells one version of a file from another without reading it: the same device, inode,
// size and modification time (to the nanosecond) are taken to mean the same bytes.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

enum class FileKind {
    Missing, // stat fails: no such file, or a folder on its path that cannot be searched
    Regular,
    Other, // a folder, FIFO, socket or device
};

struct FileStatus {
    FileKind kind = FileKind::Missing;
    FileIdentity identity; // set for a regular file only
};

// The path's status, symbolic links followed. Never opens the file.
FileStatus StatFile(const std::string& path);

struct RegularFileBytes {
    std::string bytes;
    FileIdentity identity; // of the file that was read, taken from its open descriptor
};

// The whole content of a regular file. nullopt when it cannot be opened or read, is not a
// regular file (decided on the open descriptor, so a file swapped for a FIFO is refused too),
// or holds more than maxBytes.
std::optional<RegularFileBytes> ReadRegularFile(const std::string& path, std::uint64_t maxBytes);

} // namespace quorvane
