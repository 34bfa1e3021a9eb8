#pragma once

// Internal to the paper library: the points where a test makes a save meet what it cannot make
// happen on demand (a disk that will not flush, a file system without unnamed files, a file
// rewritten while it is copied, a paper larger than a test can write). Left as they are, the
// save behaves as it always does; nothing outside the tests sets them.

#include <sys/types.h>

#include <cstdint>
#include <limits>
#include <string>

namespace quorvane::detail {

struct SaveTestHooks {
    // Called instead of fsync on the paper's file; nullptr: fsync.
    int (*flushToDisk)(int descriptor) = nullptr;
    // Called instead of open for the unnamed temporary file (O_TMPFILE) in folder; nullptr: open.
    int (*openUnnamed)(const char* folder, int flags, mode_t mode) = nullptr;
    // Called once an image file's data has been copied into the paper, right before the open
    // file's identity is checked again; nullptr: nothing.
    void (*afterImageDataCopied)(const std::string& path) = nullptr;
    // A paper is refused past this many bytes, or past the library's own limit if that is lower.
    std::uint64_t maxDocumentBytes = std::numeric_limits<std::uint64_t>::max();
};

// Not synchronised: set it while no save runs.
inline SaveTestHooks saveTestHooks;

} // namespace quorvane::detail
