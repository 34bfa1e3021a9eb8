#pragma once

// PNG files put together byte by byte for tests: decoded rows chosen freely, compressed with
// zlib, cut into IDAT chunks as the test likes, every chunk with a correct CRC. So a test can
// damage the image data itself while the chunks stay valid.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::testing {

struct CraftedPng {
    std::uint32_t width = 19;
    std::uint32_t height = 11;
    std::uint8_t colorType = 2;    // 0 gray, 2 RGB, 3 palette (8 bits each)
    std::vector<std::string> idat; // the IDAT chunks' data, in order
};

inline std::uint32_t CraftedChannels(std::uint8_t colorType) {
    return colorType == 2 ? 3 : 1;
}

// Decoded rows of the image: each row's filter type byte is filterOf(row), its samples a
// pattern (any bytes decode under any filter type).
template <typename FilterOf> std::string CraftedRows(const CraftedPng& png, FilterOf filterOf) {
    const std::size_t rowSamples = std::size_t{png.width} * CraftedChannels(png.colorType);
    std::string rows;
    rows.reserve((rowSamples + 1) * png.height);
    for (std::uint32_t y = 0; y < png.height; ++y) {
        rows += static_cast<char>(filterOf(y));
        for (std::size_t i = 0; i < rowSamples; ++i) {
            rows += static_cast<char>((i * 7 + y * 13) % 16);
        }
    }
    return rows;
}

// Rows whose filter types run through 0 to 4.
inline std::string CraftedRows(const CraftedPng& png) {
    return CraftedRows(png, [](std::uint32_t y) { return y % 5; });
}

// A zlib stream of the bytes.
inline std::string ZlibStream(std::string_view bytes, int level = 6) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
              level);
    out.resize(size);
    return out;
}

inline std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string PngChunk(std::string_view type, std::string_view data) {
    const std::string typeAndData = std::string(type) + std::string(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()),
                            static_cast<uInt>(typeAndData.size()));
    return BigEndian(static_cast<std::uint32_t>(data.size())) + typeAndData +
           BigEndian(static_cast<std::uint32_t>(crc));
}

// The whole file: signature, IHDR, a 16-entry PLTE for palette images, the IDAT chunks, IEND.
inline std::string CraftedPngFile(const CraftedPng& png) {
    std::string file("\x89PNG\r\n\x1a\n", 8);
    file += PngChunk("IHDR", BigEndian(png.width) + BigEndian(png.height) +
                                 std::string{8, static_cast<char>(png.colorType), 0, 0, 0});
    if (png.colorType == 3) {
        std::string palette;
        for (int i = 0; i < 16 * 3; ++i) {
            palette += static_cast<char>(i * 5);
        }
        file += PngChunk("PLTE", palette);
    }
    for (const std::string& piece : png.idat) {
        file += PngChunk("IDAT", piece);
    }
    return file + PngChunk("IEND", "");
}

} // namespace quorvane::testing
