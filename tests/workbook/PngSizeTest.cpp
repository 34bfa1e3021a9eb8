/*
 * Builds small PNG files byte by byte and checks what ReadPngSize makes of them, then checks how
 * workbook text is counted, wrapped and turned into column pixels. The helpers nest: BigEndian
 * encodes a number, Chunk frames a type and its data, and Ihdr and Phys fill in the data. Each
 * table row joins such pieces after the signature, so a row shows exactly which chunk is absent,
 * misplaced or cut short.
 */
#include "workbook/PngSize.h"
#include "workbook/WorkbookSizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvane {
namespace {

// PNG stores its integers with the most significant byte first: 300 becomes 00 00 01 2C. The
// braces build the string from four characters, so zero bytes are kept.
std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A chunk with a CRC of zeros: the size reader does not check it.
std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + std::string(4, '\0');
}

std::string Ihdr(std::uint32_t width, std::uint32_t height) {
    // The length 5 is needed because the literal holds zero bytes. Without it the string would end
    // after the second byte and the chunk would be three bytes short.
    return Chunk("IHDR", BigEndian(width) + BigEndian(height) + std::string("\x08\x02\0\0\0", 5));
}

std::string Phys(std::uint32_t x, std::uint32_t y, char unit) {
    return Chunk("pHYs", BigEndian(x) + BigEndian(y) + std::string(1, unit));
}

const std::string kSignature = "\x89PNG\r\n\x1A\n";

TEST(PngSizeTest, SizeAndResolutionFromTheChunksBeforeTheImageData) {
    struct Row {
        const char* name;
        std::string bytes;
        bool read;
        double width, height, xDpi, yDpi;
    };
    // Resolutions are stored in pixels per metre, so 11811 gives 11811 * 0.0254 = 299.9994 dpi,
    // not a round 300. Where no usable unit is given, 96 is expected.
    const Row rows[] = {
        {"no resolution", kSignature + Ihdr(300, 40) + Chunk("IDAT", "x"), true, 300, 40, 96, 96},
        {"300 dpi across, 150 down", kSignature + Ihdr(300, 40) + Phys(11811, 5906, 1), true, 300,
         40, 11811 * 0.0254, 5906 * 0.0254},
        {"aspect only, no unit", kSignature + Ihdr(10, 10) + Phys(2, 1, 0), true, 10, 10, 96, 96},
        {"pHYs after the data is not looked at",
         kSignature + Ihdr(10, 10) + Chunk("IDAT", "x") + Phys(11811, 11811, 1), true, 10, 10, 96,
         96},
        {"not a PNG", "GIF89a" + Ihdr(10, 10), false, 0, 0, 0, 0},
        {"no IHDR first", kSignature + Phys(1, 1, 1) + Ihdr(10, 10), false, 0, 0, 0, 0},
        {"empty image", kSignature + Ihdr(0, 10), false, 0, 0, 0, 0},
        {"cut inside IHDR", kSignature + Ihdr(10, 10).substr(0, 12), false, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<PngSize> size = ReadPngSize(row.bytes);
        ASSERT_EQ(size.has_value(), row.read);
        if (size) {
            EXPECT_EQ(size->width, row.width);
            EXPECT_EQ(size->height, row.height);
            EXPECT_DOUBLE_EQ(size->xDpi, row.xDpi);
            EXPECT_DOUBLE_EQ(size->yDpi, row.yDpi);
        }
    }
}

TEST(WorkbookSizesTest, WideCharactersCountTwiceAndTextsWrapToTheColumn) {
    EXPECT_EQ(TextChars("M4-1"), 4);
    EXPECT_EQ(TextChars("닮음"), 4);
    // Two for the star, one for the space, two for the syllable. The next case has two bytes in
    // UTF-8 but counts once, so characters are counted, not bytes.
    EXPECT_EQ(TextChars("★ 하"), 5);
    EXPECT_EQ(TextChars("é"), 1);
    EXPECT_EQ(WrappedLines("", 10), 0);
    EXPECT_EQ(WrappedLines("abc", 10), 1);
    // 20 characters in a column of 10 with one character of padding: 9 a line.
    EXPECT_EQ(WrappedLines(std::string(20, 'a'), 10), 3);
    EXPECT_EQ(WrappedLines("a\nb", 10), 2);
    EXPECT_EQ(ColumnPixels(10), 75);
}

} // namespace
} // namespace quorvane
