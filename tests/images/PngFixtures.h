#pragma once

// Small PNG files of every colour type and bit depth, and libpng's own decode of a file to
// 8-bit RGBA, for the decoder's tests.

#include "support/PngWriter.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvane::testing {

struct PngFixture {
    std::string name;
    PngSpec spec;
};

// The colour key of a file of this bit depth; some pixels of FixtureSample have it.
inline std::uint16_t FixtureKey(int bitDepth) {
    switch (bitDepth) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 5;
    case 8:
        return 77;
    default:
        return 0x4D21;
    }
}

// Varied samples in range for the file's depth; palette images use every entry. Every fifth pixel
// of every third row has the colour key in all channels; at 16 bits the pixel after it differs from
// the key only in its low byte, so that a key compared after the reduction to 8 bits would be seen.
inline std::uint32_t FixtureSample(const PngSpec& spec, std::uint32_t x, std::uint32_t y,
                                   int channel) {
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        return (x * 7 + y * 3 + x * y) %
               static_cast<std::uint32_t>(PngPaletteEntries(spec.bitDepth));
    }
    const std::uint32_t key = FixtureKey(spec.bitDepth);
    if (y % 3 == 0 && x % 5 == 0) {
        return key;
    }
    if (spec.bitDepth == 16 && y % 3 == 0 && x % 5 == 1) {
        return key ^ 1u;
    }
    const std::uint32_t value =
        (x * 31 + y * 17 + static_cast<std::uint32_t>(channel) * 91) ^ (x * y * 5);
    if (spec.bitDepth == 16) {
        return (value * 4099) % 65536;
    }
    return value % (1u << spec.bitDepth);
}

inline PngSpec FixtureSpec(int colorType, int bitDepth, bool interlaced, bool transparency,
                           std::uint32_t width = 13, std::uint32_t height = 7) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.interlaced = interlaced;
    spec.withTransparency = transparency;
    spec.transparentKey = FixtureKey(bitDepth);
    return spec;
}

// Every colour type at every legal depth, interlaced and not, with and without tRNS where the
// type allows it; then odd sizes and files with ancillary chunks.
inline std::vector<PngFixture> AllPngFixtures() {
    struct Kind {
        const char* name;
        int colorType;
        std::vector<int> depths;
        bool takesTrns;
    };
    const Kind kinds[] = {
        {"gray", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
        {"rgb", PNG_COLOR_TYPE_RGB, {8, 16}, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
        {"gray-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
    };
    std::vector<PngFixture> fixtures;
    for (const Kind& kind : kinds) {
        for (int depth : kind.depths) {
            for (bool interlaced : {false, true}) {
                for (bool trns : {false, true}) {
                    if (trns && !kind.takesTrns) {
                        continue;
                    }
                    fixtures.push_back({std::string(kind.name) + std::to_string(depth) +
                                            (interlaced ? "-interlaced" : "") +
                                            (trns ? "-trns" : ""),
                                        FixtureSpec(kind.colorType, depth, interlaced, trns)});
                }
            }
        }
    }
    fixtures.push_back({"rgba8-1x1", FixtureSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 1, 1)});
    fixtures.push_back(
        {"gray1-1x9-interlaced", FixtureSpec(PNG_COLOR_TYPE_GRAY, 1, true, false, 1, 9)});
    fixtures.push_back({"palette2-9x1", FixtureSpec(PNG_COLOR_TYPE_PALETTE, 2, false, true, 9, 1)});
    fixtures.push_back(
        {"gray2-17x3-interlaced-trns", FixtureSpec(PNG_COLOR_TYPE_GRAY, 2, true, true, 17, 3)});
    PngFixture ancillary{"rgb8-ancillary", FixtureSpec(PNG_COLOR_TYPE_RGB, 8, false, false, 31, 5)};
    ancillary.spec.withAncillaryChunks = true;
    fixtures.push_back(ancillary);
    PngFixture ancillaryAlpha{"gray16-interlaced-trns-ancillary",
                              FixtureSpec(PNG_COLOR_TYPE_GRAY, 16, true, true, 10, 10)};
    ancillaryAlpha.spec.withAncillaryChunks = true;
    fixtures.push_back(ancillaryAlpha);
    return fixtures;
}

inline bool WriteFixture(const std::string& path, const PngSpec& spec) {
    return WritePng(path, spec, [&spec](std::uint32_t x, std::uint32_t y, int channel) {
        return FixtureSample(spec, x, y, channel);
    });
}

// An image as 8-bit RGBA, rows from the top.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    bool operator==(const RgbaImage&) const = default;
};

// libpng's decode of the file: everything expanded to 8-bit RGBA (tRNS to alpha, 16 bits
// to their high byte), no gamma applied. Empty when libpng refuses the file.
inline RgbaImage LibpngRgba(const std::string& path) {
    RgbaImage image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return image;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows; // outside the jump's frame: no destructor is skipped
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return RgbaImage{};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.pixels.assign(std::size_t{image.width} * image.height * 4, 0);
    rows.resize(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        rows[y] = image.pixels.data() + std::size_t{y} * image.width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

// 8-bit gray (1 channel) or RGB (3 channels) samples and an optional alpha plane as RGBA.
inline RgbaImage ToRgba(std::uint32_t width, std::uint32_t height, int channels,
                        const std::vector<std::uint8_t>& samples,
                        const std::vector<std::uint8_t>& alpha) {
    RgbaImage image{width, height, {}};
    const std::size_t pixels = std::size_t{width} * height;
    if (samples.size() != pixels * static_cast<std::size_t>(channels) ||
        (!alpha.empty() && alpha.size() != pixels)) {
        return image; // no pixels: compares unequal to any real image
    }
    image.pixels.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            image.pixels[i * 4 + c] = samples[i * channels + (channels == 3 ? c : 0)];
        }
        image.pixels[i * 4 + 3] = alpha.empty() ? 0xFF : alpha[i];
    }
    return image;
}

} // namespace quorvane::testing
