/*
 * Walks a PNG's chunks from the signature to the first IDAT or IEND, taking pixel counts from IHDR
 * and resolution from pHYs, without decoding the image or checking any CRC.
 */
#include "workbook/PngSize.h"

#include <cstdint>

namespace quorvane {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
constexpr std::size_t kChunkHeader = 8; // length and type
constexpr std::size_t kChunkCrc = 4;
constexpr double kMetresPerInch = 0.0254;
constexpr unsigned char kUnitMetre = 1;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

} // namespace

std::optional<PngSize> ReadPngSize(std::string_view bytes) {
    if (!bytes.starts_with(kSignature)) {
        return std::nullopt;
    }
    std::optional<PngSize> size;
    std::size_t at = kSignature.size();
    while (at + kChunkHeader <= bytes.size()) {
        const std::uint32_t length = BigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::size_t data = at + kChunkHeader;
        // Since data never exceeds bytes.size(), the subtraction cannot wrap. A cut-off chunk ends
        // the walk, keeping a size already found; a cut-off IHDR gives nullopt.
        if (length > bytes.size() - data) {
            break;
        }
        // An empty size marks the first chunk, which must be IHDR with at least the 8 bytes read
        // below.
        if (!size) {
            if (type != "IHDR" || length < 8) {
                return std::nullopt;
            }
            PngSize found;
            found.width = BigEndian32(bytes, data);
            found.height = BigEndian32(bytes, data + 4);
            if (found.width == 0 || found.height == 0) {
                return std::nullopt;
            }
            size = found;
        } else if (type == "pHYs" && length >= 9) {
            const std::uint32_t x = BigEndian32(bytes, data);
            const std::uint32_t y = BigEndian32(bytes, data + 4);
            // For example, 3780 dots per metre * 0.0254 is about 96 dpi. Otherwise the default 96
            // stays, so neither resolution is ever zero.
            if (static_cast<unsigned char>(bytes[data + 8]) == kUnitMetre && x > 0 && y > 0) {
                size->xDpi = x * kMetresPerInch;
                size->yDpi = y * kMetresPerInch;
            }
        } else if (type == "IDAT" || type == "IEND") {
            break; // pHYs comes before the image data
        }
        // This may step past the end; the loop condition then stops the walk.
        at = data + length + kChunkCrc;
    }
    return size;
}

} // namespace quorvane
