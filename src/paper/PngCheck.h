#pragma once

#include <string>

namespace quorvane {

enum class PngFileState {
    CannotOpen, // missing or unreadable: the library's loader reports that itself
    Corrupt,    // not a PNG, or one libpng cannot decode to its end
    TooLarge,   // decodes to more than kMaxCheckedPngBytes
    Decodable,
};

// The largest decoded image the check accepts, in bytes.
inline constexpr unsigned long long kMaxCheckedPngBytes = 256ull * 1024 * 1024;

// Decodes the whole file with libpng. The library's PNG loader aborts the process on the
// first decoding error libpng reports, so a file goes to it only once it has decoded here.
PngFileState CheckPngFile(const std::string& path);

} // namespace quorvane
