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

// Why image data could not be read: the library's error and detail, and a reason for the user.
struct DataReadFailure {
    HPDF_STATUS errorNo = HPDF_OK;
    HPDF_STATUS detailNo = 0;
    std::string reason;
};

// The bytes of the spans of the file at path, in order (ascending, not overlapping). The file
// is opened again when they are read and must still be the file described by identity, when it
// is opened and again once its bytes are copied: when it cannot be opened the failure is its open
// error (errno as detail), when it changed or ends early HPDF_INVALID_PNG_IMAGE.
class PngFileData {
public:
    PngFileData(std::string path, const FileIdentity& identity, std::vector<FileSpan> spans);

    std::uint64_t Size() const { return size; }
    const FileIdentity& Identity() const { return identity; }

    // Opens the file for reading and checks it is still the file described by identity: its
    // descriptor, or -1 with the failure. Safe on any thread.
    int OpenChecked(DataReadFailure& failure) const;

    // Appends the bytes to out, the stream doc is being saved into: through a DocumentOutput
    // they go from one large read straight into its buffer (the file opened by its open-ahead
    // when it has it); into any other stream they are written through the library in blocks. A
    // failure fails the save: the error is the output's when saving through a DocumentOutput, the
    // document's otherwise. Returns the error raised, or HPDF_OK.
    HPDF_STATUS WriteTo(HPDF_Doc doc, HPDF_Stream out) const;

private:
    std::string path;
    FileIdentity identity;
    std::vector<FileSpan> spans;
    std::uint64_t size = 0; // of all spans
};

} // namespace quorvane
