#pragma once

// Internal to the paper library: the parsed layout of a PNG file that the pass-through loader
// takes, shared by its parser (PngChunks.cpp) and its embedding (PngPassThrough.cpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvane {

// What the embedding needs of a taken file, as views into the file's bytes: they stay valid
// only as long as those bytes do.
struct PngLayout {
    enum ColorType : std::uint8_t { kGray = 0, kRgb = 2, kPalette = 3 };
    // The only bit depth taken.
    static constexpr std::uint8_t kBitDepth = 8;
    static constexpr std::size_t kPaletteEntryBytes = 3;
    // PNG's own limit on chunk lengths; no more image data, nor a larger file, is taken.
    static constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colorType = kGray;
    std::string_view palette;           // the PLTE chunk's data, palette images only
    std::vector<std::string_view> idat; // the IDAT chunks' data, in file order
    std::uint64_t idatSize = 0;

    // Samples per pixel: 3 for RGB, 1 for gray and palette indices.
    static constexpr std::uint64_t ChannelsOf(std::uint8_t colorType) {
        return colorType == kRgb ? 3 : 1;
    }
    std::uint64_t Channels() const { return ChannelsOf(colorType); }
    // Raw bytes of a decoded row: one filter type byte and width samples.
    std::uint64_t RowBytes() const { return 1 + std::uint64_t{width} * Channels(); }
};

// How much of a file's checking was done before.
enum class PngTrust : std::uint8_t {
    Unverified,
    // The bytes are those of a file whose image data was verified sound, and which this parser
    // therefore took in full before: its CRCs and libpng's reading of its header are not
    // checked again. Every rule of the chunks' layout still is.
    Verified,
};

// Parses and validates a whole PNG file; nullopt for anything the pass-through loader does not
// take or cannot trust (see ParsePngForPassThrough).
std::optional<PngLayout> ParsePngLayout(std::string_view fileBytes,
                                        PngTrust trust = PngTrust::Unverified);

} // namespace quorvane
