/*
 * Checks the verdict of PngDataCheck on image data that is sound, damaged, cut short or too long.
 * The first test builds correct rows, lets a table entry turn them into IDAT data, and wraps that
 * in a complete PNG file. The second has libpng write real files. Both end in ExpectSound, which
 * parses the chunks and then asks a checker in each of two modes, so the two ways of inflating are
 * held to the same answers.
 */
#include "images/PngDataCheck.h"

#include "support/PaperTempFolder.h"
#include "support/CraftedPng.h"
#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace quorvane {
namespace {

using testing::CraftedPng;
using testing::CraftedPngFile;
using testing::CraftedRows;
using testing::ZlibStream;

// Both ways of checking: libdeflate on the whole image, and zlib streaming (a limit of 0
// sends every image there).
struct CheckMode {
    const char* name;
    // Goes to the constructor of PngDataCheck and so decides which of the two ways an image takes.
    std::uint64_t wholeBufferLimit;
};
constexpr CheckMode kModes[] = {{"whole buffer", PngDataCheck::kDefaultWholeBufferLimit},
                                {"streaming", 0}};

// The file's verdict in each mode; the parser must take the file, or the row tests nothing.
void ExpectSound(const std::string& file, bool sound) {
    // Damage in these files sits inside the IDAT data, not in the chunk structure, so the parser
    // has to accept them and leave the verdict to the checker.
    const std::optional<PngLayout> png = ParsePngLayout(file);
    ASSERT_TRUE(png.has_value()) << "the chunk parser refused the file";
    for (const CheckMode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        PngDataCheck check(mode.wholeBufferLimit);
        EXPECT_EQ(check.Sound(*png), sound);
        // A checker is reused: the verdict does not depend on what it checked before.
        EXPECT_EQ(check.Sound(*png), sound);
    }
}

// Works on its own copy and toggles a single bit: bit 3 changes the byte by 0x08, the default bit
// 0 by 0x01. The position must lie inside the string.
std::string Flip(std::string bytes, std::size_t at, int bit = 0) {
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    return bytes;
}

// A case is stored as a recipe, not as finished bytes: makeIdat gets the correct rows and returns
// one string per IDAT chunk, damaged or not.
struct DataRow {
    std::string name;
    CraftedPng png; // width, height and colour type; its idat is filled by makeIdat
    // From the image's correct decoded rows to the IDAT chunks' data.
    std::function<std::vector<std::string>(const std::string& rows)> makeIdat;
    bool sound;
};

std::vector<std::string> One(std::string data) {
    return {std::move(data)};
}

// Rows of the image with one row's filter type replaced.
std::string WithFilter(std::string rows, const CraftedPng& png, std::uint32_t row, char type) {
    // A row is one filter byte and then one byte per sample. For the small image that is 1 + 19 *
    // 3 = 58, so row 10, its last, starts at byte 580. The width is widened first so that the
    // product is computed as size_t.
    const std::size_t rowBytes =
        1 + std::size_t{png.width} * testing::CraftedChannels(png.colorType);
    rows[row * rowBytes] = type;
    return rows;
}

// Colour type 2 is RGB, so the decoded image is 11 rows of 58 bytes, 638 in total.
const CraftedPng kSmall{.width = 19, .height = 11, .colorType = 2, .idat = {}};
// Decodes to about 600 KB, more than the streaming check's window holds at once.
const CraftedPng kLarge{.width = 1000, .height = 200, .colorType = 2, .idat = {}};
// Must match the row length of the small image, because the cases with a row missing or added cut
// and append by it.
const std::size_t kSmallRowBytes = 1 + 19 * 3;

// Cases that alter the rows before ZlibStream keep a valid stream and checksum, so just the length
// or a filter byte can give them away; cases that alter the stream afterwards test the inflating
// itself. In the large image a row takes 3001 bytes, so row 150 starts at byte 450,150, well past
// 256 KB, and a streaming check has to find row starts across window borders.
std::vector<DataRow> DataRows() {
    return {
        {"sound, one chunk", kSmall, [](const std::string& r) { return One(ZlibStream(r)); }, true},
        {"sound, stored blocks", kSmall, [](const std::string& r) { return One(ZlibStream(r, 0)); },
         true},
        {"sound, cut into chunks, some empty", kSmall,
         [](const std::string& r) {
             // The first cut falls inside the two-byte zlib header, and empty chunks stand in the
             // middle and at the end: chunk borders carry no meaning for the stream.
             const std::string z = ZlibStream(r);
             return std::vector<std::string>{z.substr(0, 1), "", z.substr(1, 5), z.substr(6), ""};
         },
         true},
        {"sound, gray",
         {.width = 7, .height = 3, .colorType = 0, .idat = {}},
         [](const std::string& r) { return One(ZlibStream(r)); },
         true},
        {"sound, palette",
         {.width = 7, .height = 3, .colorType = 3, .idat = {}},
         [](const std::string& r) { return One(ZlibStream(r)); },
         true},
        {"sound, large", kLarge, [](const std::string& r) { return One(ZlibStream(r)); }, true},
        {"bit flipped in the deflate data", kSmall,
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             // Hits the middle of the compressed data. Wherever that leads, to an invalid code, a
             // wrong length or a wrong checksum, the answer must be the same.
             return One(Flip(z, z.size() / 2, 3));
         },
         false},
        {"bit flipped in a stored block's data", kSmall,
         [](const std::string& r) { return One(Flip(ZlibStream(r, 0), 20)); }, false},
        {"checksum wrong", kSmall,
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             // A zlib stream ends with its four checksum bytes, so here the rows inflate correctly
             // and the checksum alone is wrong.
             return One(Flip(z, z.size() - 1));
         },
         false},
        {"stream cut by one byte", kSmall,
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             // The data is complete and one checksum byte is missing, so reaching the right number
             // of rows is not enough.
             return One(z.substr(0, z.size() - 1));
         },
         false},
        {"stream cut in half", kSmall,
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             return One(z.substr(0, z.size() / 2));
         },
         false},
        {"stream cut, the rest of the chunks empty", kSmall,
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             // Removes exactly the four checksum bytes; the empty chunks that follow must not be
             // taken for the end of the stream.
             return std::vector<std::string>{z.substr(0, z.size() - 4), "", ""};
         },
         false},
        {"bytes after the stream's end", kSmall,
         [](const std::string& r) { return One(ZlibStream(r) + std::string(2, '\0')); }, false},
        {"bytes after the stream's end in a further chunk", kSmall,
         [](const std::string& r) {
             // The stream is complete at the end of the first chunk, so the checker must still
             // look at the chunks behind it.
             return std::vector<std::string>{ZlibStream(r), "x"};
         },
         false},
        {"a second stream after the first", kSmall,
         [](const std::string& r) { return One(ZlibStream(r) + ZlibStream("")); }, false},
        {"one byte too few", kSmall,
         [](const std::string& r) { return One(ZlibStream(r.substr(0, r.size() - 1))); }, false},
        {"one row too few", kSmall,
         [](const std::string& r) {
             // A correct stream with a correct checksum, short by exactly one row: it can be
             // refused only by comparing the length with the image's height.
             return One(ZlibStream(r.substr(0, r.size() - kSmallRowBytes)));
         },
         false},
        {"nothing at all", kSmall, [](const std::string&) { return One(ZlibStream("")); }, false},
        {"one byte too many", kSmall,
         [](const std::string& r) { return One(ZlibStream(r + '\0')); }, false},
        {"one row too many", kSmall,
         [](const std::string& r) { return One(ZlibStream(r + r.substr(0, kSmallRowBytes))); },
         false},
        {"filter type 5 in the first row", kSmall,
         [](const std::string& r) { return One(ZlibStream(WithFilter(r, kSmall, 0, 5))); }, false},
        {"filter type 5 in the last row", kSmall,
         [](const std::string& r) { return One(ZlibStream(WithFilter(r, kSmall, 10, 5))); }, false},
        {"filter type 255 in a middle row", kSmall,
         [](const std::string& r) {
             // As a signed char this byte is -1, which a plain comparison with the highest filter
             // type would let through.
             return One(ZlibStream(WithFilter(r, kSmall, 5, static_cast<char>(0xFF))));
         },
         false},
        {"large, filter type 5 in a row past the first 256 KB", kLarge,
         [](const std::string& r) { return One(ZlibStream(WithFilter(r, kLarge, 150, 5))); },
         false},
        {"large, one byte too few", kLarge,
         [](const std::string& r) { return One(ZlibStream(r.substr(0, r.size() - 1))); }, false},
        {"large, bit flipped at the end", kLarge,
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             // The last four bytes are the checksum, so this is the last but one byte of the
             // deflate data, reached after nearly the whole image has been inflated.
             return One(Flip(z, z.size() - 6, 1));
         },
         false},
    };
}

TEST(PngDataCheckTest, ImageDataMustInflateExactlyToRowsWithValidFilterTypes) {
    for (const DataRow& row : DataRows()) {
        SCOPED_TRACE(row.name);
        CraftedPng png = row.png;
        // The rows are made from width, height and colour type while idat is still empty; the
        // recipe then fills it.
        png.idat = row.makeIdat(CraftedRows(png));
        ExpectSound(CraftedPngFile(png), row.sound);
    }
}

// Every kind the pass-through loader takes, as libpng writes it with every filter and
// several compression levels.
TEST(PngDataCheckTest, FilesWrittenByLibpngAreSound) {
    struct Row {
        const char* name;
        testing::PngSpec spec;
    };
    // The sizes go to the edges: a single pixel, a single row of 5000 and an image of 400 rows of
    // 2701 bytes, over a megabyte when decoded. Compression levels 0, 1 and 9 vary the kind of
    // deflate blocks.
    const Row rows[] = {
        {"gray", {.width = 19, .height = 11, .colorType = PNG_COLOR_TYPE_GRAY}},
        {"RGB", {.width = 19, .height = 11, .colorType = PNG_COLOR_TYPE_RGB}},
        {"palette", {.width = 19, .height = 11, .colorType = PNG_COLOR_TYPE_PALETTE}},
        {"one pixel", {.width = 1, .height = 1, .colorType = PNG_COLOR_TYPE_RGB}},
        {"RGB, stored",
         {.width = 300, .height = 40, .colorType = PNG_COLOR_TYPE_RGB, .compressionLevel = 0}},
        {"RGB, best compression, many IDAT chunks",
         {.width = 900, .height = 400, .colorType = PNG_COLOR_TYPE_RGB, .compressionLevel = 9}},
        {"gray, fastest, one wide row",
         {.width = 5000, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .compressionLevel = 1}},
    };
    testing::PaperTempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same file, which is read back before the next one is written.
        const std::string path = folder.Path("image.png");
        // Palette indices stay below the writer's 16 entries.
        ASSERT_TRUE(testing::WritePng(path, row.spec, [](std::uint32_t x, std::uint32_t y, int c) {
            return testing::TextLikeSample(x, y, c) % 16;
        }));
        std::ifstream in(path, std::ios::binary);
        // Reads the file byte for byte; the stream is opened as binary so that nothing is
        // translated.
        ExpectSound({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, true);
    }
}

} // namespace
} // namespace quorvane
