#pragma once

// Internal to the paper library: how much of a PNG file there is to read, found from its chunk
// headers alone, so that a file is refused or bounded before it is read whole.

#include "fs/RegularFile.h"

#include <cstdint>
#include <optional>

namespace quorvane {

// The bytes of the open file up to the end of its IEND chunk (what follows is ignored by every
// reader of the file), walking the chunk headers only: nullopt when it has no PNG signature, a
// chunk's length is beyond PNG's limit, or a chunk runs past the end of the file before IEND.
// Reads no more than the headers, a window of bytes at a time.
std::optional<std::uint64_t> PngExtent(const RegularFile& file);

} // namespace quorvane
