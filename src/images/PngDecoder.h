#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace quorvane {

// A PNG decoded to 8-bit samples: 16-bit samples reduced to their high byte, palette indices
// and gray samples of 1, 2 or 4 bits expanded, transparency split off as an alpha plane.
struct DecodedPng {
    enum class Color { Gray, Rgb };

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Color color = Color::Gray;
    // Rows from the top, each width * Channels() samples, no padding.
    std::vector<std::uint8_t> samples;
    // One opacity byte per pixel, rows from the top; empty for an opaque image. An alpha
    // channel gives its high byte; a tRNS colour key gives 0 for the pixels whose full-depth
    // value equals the key and 255 for all others; a palette's tRNS gives each index's entry
    // (255 beyond the entries given).
    std::vector<std::uint8_t> alpha;

    std::uint32_t Channels() const { return color == Color::Rgb ? 3 : 1; }
};

enum class PngDecodeStatus {
    Decoded,
    Corrupt,  // not a PNG, or one libpng refuses before its IEND chunk
    TooLarge, // its 8-bit samples and alpha would take more than kMaxDecodedPngBytes
};

struct PngDecodeResult {
    PngDecodeStatus status = PngDecodeStatus::Corrupt;
    DecodedPng image; // only for Decoded
};

// The most bytes of samples and alpha a decoded image may take.
inline constexpr std::uint64_t kMaxDecodedPngBytes = 256ull * 1024 * 1024;

// Decodes the PNG read from file, from its current position to its IEND chunk, interlaced
// or not. A crafted file cannot make it allocate without bound: dimensions are limited to
// kMaxPngDimension pixels, ancillary chunks other than tRNS are skipped without being held
// (libpng's own chunk limits, kMaxPngCachedChunks and kMaxPngChunkBytes, stand behind that),
// and the image's size is checked before any pixel buffer is allocated. libpng's warnings are
// ignored, as the file decodes all the same.
PngDecodeResult DecodePng(std::FILE* file);

// DecodePng for a file already in memory.
PngDecodeResult DecodePngBytes(std::string_view bytes);

// libpng's own default limits, set explicitly.
inline constexpr std::uint32_t kMaxPngDimension = 1000000; // pixels, width and height
inline constexpr std::uint32_t kMaxPngCachedChunks = 1000; // ancillary chunks kept
inline constexpr std::size_t kMaxPngChunkBytes = 8000000;  // bytes of one chunk's data

} // namespace quorvane
