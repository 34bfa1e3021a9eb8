#include "images/PngDecoder.h"

#include <png.h>

#include <cstddef>
#include <new>

namespace quorvane {

namespace {

// libpng must not return from its error callback; the jump lands in the setjmp of the
// function that made the failing call.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

// Warnings concern chunks libpng skips or repairs; the image decodes all the same, and
// nothing is printed.
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng's read state, freed whichever way the decoding ends.
struct PngReader {
    PngReader()
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning)),
          info(png != nullptr ? png_create_info_struct(png) : nullptr) {}
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png;
    png_infop info;
};

constexpr png_byte kTransparencyChunk[] = "tRNS";

// The rows as libpng delivers them once the transformations are set.
struct RowLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::size_t channels = 0; // 1 gray, 2 gray and alpha, 3 RGB, 4 RGB and alpha
    std::size_t rowBytes = 0;
};

// Reads the chunks before the image data and sets the transformations to 8-bit samples with
// an alpha channel for any transparency. libpng's errors jump back into this frame, so it
// holds plain values only.
bool ReadLayout(png_structp png, png_infop info, std::FILE* file, RowLayout* layout) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_user_limits(png, kMaxPngDimension, kMaxPngDimension);
    png_set_chunk_cache_max(png, kMaxPngCachedChunks);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    // Ancillary chunks other than tRNS are skipped unread (their CRCs still checked): none
    // changes the samples, and a skipped chunk's declared length allocates nothing.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparencyChunk, 1);
    png_init_io(png, file);
    png_read_info(png, info);

    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    if (bitDepth == 16) {
        png_set_strip_16(png); // keeps the high byte, no rounding
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    // A colour key is compared at the file's own depth, before the reduction to 8 bits.
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    layout->width = png_get_image_width(png, info);
    layout->height = png_get_image_height(png, info);
    layout->channels = png_get_channels(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Reads every pass of the image data, then the chunks up to IEND. Plain values only here too.
bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Moves an interleaved alpha channel out of samples into its own plane.
void SplitAlpha(std::vector<std::uint8_t>& samples, std::size_t pixels, std::size_t channels,
                std::vector<std::uint8_t>& alpha) {
    const std::size_t colors = channels - 1;
    alpha.resize(pixels);
    // In place, front to back: a pixel's colour never moves past where it was read from.
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::size_t from = i * channels;
        const std::size_t to = i * colors;
        for (std::size_t c = 0; c < colors; ++c) {
            samples[to + c] = samples[from + c];
        }
        alpha[i] = samples[from + colors];
    }
    samples.resize(pixels * colors);
}

} // namespace

PngDecodeResult DecodePng(std::FILE* file) {
    PngDecodeResult result;
    PngReader reader;
    if (reader.png == nullptr || reader.info == nullptr) {
        result.status = PngDecodeStatus::TooLarge; // libpng could not allocate its own state
        return result;
    }
    RowLayout layout;
    if (file == nullptr || !ReadLayout(reader.png, reader.info, file, &layout)) {
        return result;
    }
    const bool hasAlpha = layout.channels == 2 || layout.channels == 4;
    const std::uint64_t pixels = std::uint64_t{layout.width} * layout.height;
    if (layout.channels < 1 || layout.channels > 4 ||
        layout.rowBytes != std::size_t{layout.width} * layout.channels) {
        return result;
    }
    if (pixels * layout.channels > kMaxDecodedPngBytes) {
        result.status = PngDecodeStatus::TooLarge;
        return result;
    }

    DecodedPng& image = result.image;
    std::vector<png_bytep> rows;
    try {
        // Zero-filled, so that no byte handed on is left undefined.
        image.samples.assign(static_cast<std::size_t>(pixels) * layout.channels, 0);
        rows.resize(layout.height);
    } catch (const std::bad_alloc&) {
        result.status = PngDecodeStatus::TooLarge;
        return result;
    }
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = image.samples.data() + y * layout.rowBytes;
    }
    if (!ReadRows(reader.png, rows.data())) {
        image = DecodedPng{};
        return result;
    }
    if (hasAlpha) {
        try {
            SplitAlpha(image.samples, static_cast<std::size_t>(pixels), layout.channels,
                       image.alpha);
        } catch (const std::bad_alloc&) {
            image = DecodedPng{};
            result.status = PngDecodeStatus::TooLarge;
            return result;
        }
    }
    image.width = layout.width;
    image.height = layout.height;
    image.color = layout.channels >= 3 ? DecodedPng::Color::Rgb : DecodedPng::Color::Gray;
    result.status = PngDecodeStatus::Decoded;
    return result;
}

PngDecodeResult DecodePngBytes(std::string_view bytes) {
    // fmemopen takes a non-const buffer but only reads it in "rb" mode.
    std::FILE* file =
        bytes.empty() ? nullptr : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    PngDecodeResult result = DecodePng(file);
    if (file != nullptr) {
        std::fclose(file);
    }
    return result;
}

} // namespace quorvane
