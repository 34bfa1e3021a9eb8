/*
 * Runs CheckPngFile on files in a temporary folder and compares the state it reports: decodable,
 * corrupt, impossible to open or too large. The good files come from the test PNG writer. The bad
 * ones are made from such a file's bytes by cutting, flipping or patching them, or are written
 * from a short literal.
 */
#include "paper/PngCheck.h"

#include "PaperTempFolder.h"
#include "support/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::PaperTempFolder;
using testing::PngSpec;

TEST(PngCheckTest, DecodableFilesOfEveryKind) {
    PaperTempFolder folder;
    struct Row {
        std::string name;
        PngSpec spec;
    };
    const std::vector<Row> rows = {
        {"RGB", {40, 20, PNG_COLOR_TYPE_RGB, 8}},
        {"gray", {40, 20, PNG_COLOR_TYPE_GRAY, 8}},
        {"palette with transparency", {40, 20, PNG_COLOR_TYPE_PALETTE, 8, false, true}},
        {"16-bit RGBA", {40, 20, PNG_COLOR_TYPE_RGB_ALPHA, 16}},
        {"interlaced", {40, 20, PNG_COLOR_TYPE_RGB, 8, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("image.png");
        ASSERT_TRUE(testing::WritePng(path, row.spec, [](std::uint32_t x, std::uint32_t y, int) {
            return (x * 7 + y * 3) % 16;
        }));
        EXPECT_EQ(CheckPngFile(path), PngFileState::Decodable);
    }
}

TEST(PngCheckTest, DamagedAndMissingFiles) {
    PaperTempFolder folder;
    const std::string good = folder.Path("good.png");
    ASSERT_TRUE(testing::WritePng(good, {64, 64}, testing::TextLikeSample));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Row {
        std::string name;
        std::string content;
        PngFileState expected;
    };
    std::string flippedData = bytes;
    // The file keeps its length and only one bit differs, so the damage shows only when the
    // content itself is checked.
    flippedData[bytes.size() / 2] ^= 0x01;
    const std::vector<Row> rows = {
        {"truncated", bytes.substr(0, bytes.size() / 2), PngFileState::Corrupt},
        {"one bit flipped in the image data", flippedData, PngFileState::Corrupt},
        {"empty", "", PngFileState::Corrupt},
        {"text", "not a png", PngFileState::Corrupt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("damaged.png");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is checked.
        std::ofstream(path, std::ios::binary) << row.content;
        EXPECT_EQ(CheckPngFile(path), row.expected);
    }
    // Nothing writes this name in the folder. An empty file counts as Corrupt, a missing one as
    // CannotOpen.
    EXPECT_EQ(CheckPngFile(folder.Path("missing.png")), PngFileState::CannotOpen);
}

TEST(PngCheckTest, HugeDimensionsAreRefusedBeforeAllocating) {
    PaperTempFolder folder;
    // A valid header for 60000 x 60000 RGB pixels with hardly any data behind it.
    const std::string path = folder.Path("huge.png");
    // Only one row is really written, which keeps the file small; the header is patched to 60000
    // rows afterwards.
    ASSERT_TRUE(
        testing::WritePng(path, {60000, 1}, [](std::uint32_t, std::uint32_t, int) { return 0u; }));
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Height is at offset 20 in IHDR; its CRC (offset 29) must then be fixed as well.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const unsigned char height[4] = {0x00, 0x00, 0xEA, 0x60}; // 60000
    bytes.replace(20, 4, reinterpret_cast<const char*>(height), 4);
    // The CRC covers the four type bytes and 13 data bytes of IHDR, offsets 12 to 28. With a stale
    // CRC the file could be refused as damaged instead of for its size.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        // PNG stores the CRC highest byte first: i = 0 shifts by 24 and fills offset 29, i = 3
        // shifts by 0 and fills offset 32.
        bytes[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(CheckPngFile(path), PngFileState::TooLarge);
}

} // namespace
} // namespace quorvane
