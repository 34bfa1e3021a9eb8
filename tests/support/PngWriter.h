#pragma once

// Writes small PNG files for tests and benchmarks with libpng.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::testing {

struct PngSpec {
    std::uint32_t width = 16;
    std::uint32_t height = 16;
    int colorType = PNG_COLOR_TYPE_RGB; // PNG_COLOR_TYPE_GRAY, _RGB, _PALETTE, _RGB_ALPHA, ...
    int bitDepth = 8;
    bool interlaced = false;
    bool withTransparency = false; // adds a tRNS chunk (palette or gray/RGB colour key)
    int compressionLevel = 6;
    std::uint16_t transparentKey = 0; // the colour key's value in every channel
    bool withAncillaryChunks = false; // adds gAMA, pHYs, tIME and tEXt chunks
};

// Entries in the palette of a palette image: 16, fewer where the bit depth cannot index them.
inline int PngPaletteEntries(int bitDepth) {
    return bitDepth >= 4 ? 16 : 1 << bitDepth;
}

// Samples per pixel of a colour type.
inline int PngChannels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// sample(x, y, channel) gives each sample's value (below 2 to the bit depth; a palette index
// below PngPaletteEntries). Samples of 1, 2 and 4 bits are packed by libpng, which keeps their
// low bits. Returns false when the file cannot be written.
inline bool
WritePng(const std::string& path, const PngSpec& spec,
         const std::function<std::uint32_t(std::uint32_t, std::uint32_t, int)>& sample) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, spec.compressionLevel);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        const int entries = PngPaletteEntries(spec.bitDepth);
        png_color palette[16];
        for (int i = 0; i < entries; ++i) {
            palette[i].red = static_cast<png_byte>(i * 17);
            palette[i].green = static_cast<png_byte>(255 - i * 13);
            palette[i].blue = static_cast<png_byte>((i * 71) % 256);
        }
        png_set_PLTE(png, info, palette, entries);
        if (spec.withTransparency) {
            // The last entry is left out: it stays opaque.
            png_byte alpha[16];
            for (int i = 0; i < entries - 1; ++i) {
                alpha[i] = static_cast<png_byte>(i * 16);
            }
            png_set_tRNS(png, info, alpha, entries - 1, nullptr);
        }
    } else if (spec.withTransparency) {
        png_color_16 key{};
        key.gray = key.red = key.green = key.blue = spec.transparentKey;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (spec.withAncillaryChunks) {
        png_set_gAMA_fixed(png, info, 45455);
        png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
        png_time time{2024, 3, 1, 12, 0, 0};
        png_set_tIME(png, info, &time);
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<png_charp>("Comment");
        text.text = const_cast<png_charp>("a test image");
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    if (spec.bitDepth < 8) {
        png_set_packing(png); // rows below hold one sample per byte
    }
    if (spec.bitDepth == 16) {
        png_set_swap(png); // rows below are filled in host (little-endian) order
    }
    const int channels = PngChannels(spec.colorType);
    const std::size_t bytesPerSample = spec.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> image(static_cast<std::size_t>(spec.width) * spec.height * channels *
                                bytesPerSample);
    std::vector<png_bytep> rows(spec.height);
    for (std::uint32_t y = 0; y < spec.height; ++y) {
        png_bytep row =
            image.data() + static_cast<std::size_t>(y) * spec.width * channels * bytesPerSample;
        rows[y] = row;
        for (std::uint32_t x = 0; x < spec.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const std::uint32_t v = sample(x, y, c);
                png_bytep p = row + (static_cast<std::size_t>(x) * channels + c) * bytesPerSample;
                if (bytesPerSample == 2) {
                    p[0] = static_cast<png_byte>(v & 0xFF);
                    p[1] = static_cast<png_byte>(v >> 8);
                } else {
                    p[0] = static_cast<png_byte>(v);
                }
            }
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A text-like test image: white with dark strokes, like a scanned question.
inline std::uint32_t TextLikeSample(std::uint32_t x, std::uint32_t y, int /*channel*/) {
    const bool stroke = (y % 24 < 14) && ((x / 3 + y / 7) % 11 < 4) && (x % 97 > 8);
    return stroke ? 30u : 255u;
}

} // namespace quorvane::testing
