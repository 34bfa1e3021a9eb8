#pragma once

// Internal to the paper library: a pass-through image's compressed data as a library stream
// that reads it from its PNG file when the document is saved, instead of holding it.

#include <hpdf.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

// What tells a file apart from any other file, or from itself after a change.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileIdentity Of(const struct stat& info);
    bool operator==(const FileIdentity&) const = default;
};

// A run of bytes in a file.
struct FileSpan {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// A stream whose bytes are the spans of the file at path, in order (ascending, not
// overlapping), read when the document is saved. The file is opened again then and must still
// be the file described by identity: when it cannot be opened its open error is raised (errno
// as detail), when it changed or ends early HPDF_INVALID_PNG_IMAGE, and the save fails. Saved
// through a DocumentOutput the bytes go from one large read straight to the output file;
// saved anywhere else they are handed to the library as any stream's are. nullptr when the
// library cannot allocate (its error is raised on the document).
HPDF_Stream NewPngDataStream(HPDF_Doc doc, std::string path, const FileIdentity& identity,
                             std::vector<FileSpan> spans);

} // namespace quorvane
