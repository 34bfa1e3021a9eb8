#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

class RegularFile;

// The largest font file taken, in bytes: far above a TrueType font of a full Korean repertoire
// (about 5 MB), so that a huge or sparse file is refused before it is read.
inline constexpr std::uint64_t kMaxFontFileBytes = std::uint64_t{64} << 20;

// Checks a TrueType font's bytes before the PDF library reads them: the library trusts the
// file's counts and offsets and crashes or reads out of bounds where they disagree. True when
// the bytes start as a TrueType font (not a collection, not CFF outlines) whose table directory
// and every table the library reads lie within the bytes, and whose glyph count (at least 1),
// horizontal metrics (no more than glyphs, hmtx long enough), units per em (not 0), loca
// format (0 or 1) and loca offsets (rising, within glyf) agree. Else false with why set to one
// line. Outlines, cmap and names are left to the library, which refuses them without harm.
bool CheckTrueTypeBytes(std::string_view bytes, std::string& why);

// CheckTrueTypeBytes on the content of the file at path, which is opened without waiting (a
// FIFO in its place is refused, not waited on) and read only when it is a regular file of at
// most kMaxFontFileBytes.
bool CheckTrueTypeFile(const std::string& path, std::string& why);
// The same on a file already opened, read from its start.
bool CheckTrueTypeFile(const RegularFile& file, std::string& why);

} // namespace quorvane
