#pragma once

// Internal to the paper library: a pass-through image's compressed data as spans of its PNG
// file, read from the file only when the document is saved, instead of held in memory.

#include "fs/RegularFile.h"

#include <hpdf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

// A run of bytes in a file.
struct FileSpan {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// The bytes of the spans of the file at path, in order (ascending, not overlapping). The file
// is opened again when they are written and must still be the file described by identity.
class PngFileData {
public:
    PngFileData(std::string path, const FileIdentity& identity, std::vector<FileSpan> spans);

    std::uint64_t Size() const;
    const FileIdentity& Identity() const { return identity; }

    // Appends the bytes to out, the stream doc is being saved into: through a DocumentOutput
    // they go from one large read straight into its buffer; into any other stream they are
    // written through the library in blocks. When the file cannot be opened its open error is
    // raised (errno as detail), when it changed or ends early HPDF_INVALID_PNG_IMAGE, and the
    // save fails: the error is the output's when saving through a DocumentOutput, the
    // document's otherwise. Returns the error raised, or HPDF_OK.
    HPDF_STATUS WriteTo(HPDF_Doc doc, HPDF_Stream out) const;

private:
    std::string path;
    FileIdentity identity;
    std::vector<FileSpan> spans;
};

} // namespace quorvane
