#include "paper/PngCheck.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace quorvane {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Frees libpng's state of a read that ended early (a no-op after a completed one).
struct ImageReadGuard {
    png_image& image;
    ~ImageReadGuard() { png_image_free(&image); }
};

} // namespace

PngFileState CheckPngFile(const std::string& path) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return PngFileState::CannotOpen;
    }
    // The simplified reader keeps libpng's error jumps inside libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const ImageReadGuard guard{image};
    if (png_image_begin_read_from_stdio(&image, file.get()) == 0) {
        return PngFileState::Corrupt;
    }
    // The file's own format, palette images expanded: no conversion work beyond decoding.
    image.format &= ~static_cast<png_uint_32>(PNG_FORMAT_FLAG_COLORMAP);
    // Counted in 64 bits: libpng's own size macros overflow 32 bits for large images.
    const unsigned long long size = static_cast<unsigned long long>(image.width) * image.height *
                                    PNG_IMAGE_PIXEL_SIZE(image.format);
    if (size > kMaxCheckedPngBytes) {
        return PngFileState::TooLarge;
    }
    std::vector<png_byte> pixels(static_cast<std::size_t>(size));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        return PngFileState::Corrupt;
    }
    return PngFileState::Decodable;
}

} // namespace quorvane
