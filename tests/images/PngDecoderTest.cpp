/*
 * Compares the PNG decoder with libpng's own decoding for every fixture, both directly and after
 * the image has gone through a PDF. The fixture class writes the files, SavePaper decodes and
 * embeds them into one document, and qpdf reads the image objects back by their ids. Each route
 * ends in the same RGBA form, so the pictures can be compared whole. The list of files, the paths
 * and the ids run in parallel by index. Further tests feed in damaged, oversized and misleading
 * files and check the status and the memory used.
 */
#include "images/PngDecoder.h"

#include "fs/Files.h"
#include "images/RawImageEmbedding.h"

#include "support/PaperTempFolder.h"
#include "support/PaperTools.h"
#include "PngFixtures.h"

#include <gtest/gtest.h>
#include <hpdf.h>
#include <hpdf_objects.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::AllPngFixtures;
using testing::LibpngRgba;
using testing::PaperTempFolder;
using testing::PngFixture;
using testing::RgbaImage;
using testing::ToRgba;

// Brings the decoder's separate colour and alpha samples into the form LibpngRgba returns, so that
// one comparison covers each colour type.
RgbaImage DecodedRgba(const DecodedPng& png) {
    return ToRgba(png.width, png.height, static_cast<int>(png.Channels()), png.samples, png.alpha);
}

// Counts without looking at the codes, since SavePaper expects no error whatever.
void CountError(HPDF_STATUS /*errorNo*/, HPDF_STATUS /*detailNo*/, void* count) {
    ++*static_cast<int*>(count);
}

// libharu keeps flags in the top bits of the id and the object number below them: 0x40000007
// stands for object 7, the number qpdf expects.
HPDF_UINT32 ObjectId(HPDF_Image image) {
    return image->header.obj_id & 0x00FFFFFF;
}

// One image object of a saved PDF read back through qpdf: its dictionary, and its samples
// with the stream's filters undone.
struct PdfImageObject {
    std::string dictionary;
    std::string samples;
};

// Runs qpdf twice, because showing an object prints its dictionary, while the added option prints
// the stream's decoded bytes instead.
PdfImageObject ReadImageObject(const std::string& pdfPath, unsigned id) {
    const std::string show = "qpdf --show-object=" + std::to_string(id) + " '" + pdfPath + "'";
    const testing::CommandOutput dictionary = testing::RunCommand(show);
    EXPECT_EQ(dictionary.status, 0) << show;
    const testing::CommandOutput samples = testing::RunCommand(show + " --filtered-stream-data");
    EXPECT_EQ(samples.status, 0) << show;
    return {dictionary.out, samples.out};
}

// One /FlateDecode filter, alone or in an array of one.
bool CompressedOnce(const std::string& dictionary) {
    static const std::regex oneFilter(R"(/Filter (\[ )?/FlateDecode( \])? /)");
    const std::size_t first = dictionary.find("/FlateDecode");
    // The pattern alone is not enough: in "/Filter [ /FlateDecode /FlateDecode ]" it matches up to
    // the second name's slash. Looking for a further /FlateDecode behind the first rules out data
    // that was compressed twice.
    return std::regex_search(dictionary, oneFilter) && first != std::string::npos &&
           dictionary.find("/FlateDecode", first + 1) == std::string::npos;
}

// The image object as qpdf decodes it, with its soft mask, as 8-bit RGBA.
RgbaImage PdfRgba(const std::string& pdfPath, unsigned id, std::uint32_t width,
                  std::uint32_t height) {
    const PdfImageObject image = ReadImageObject(pdfPath, id);
    EXPECT_NE(image.dictionary.find("/BitsPerComponent 8"), std::string::npos) << image.dictionary;
    EXPECT_TRUE(CompressedOnce(image.dictionary)) << image.dictionary;
    // Whatever is not DeviceRGB is read as one channel, so a wrong colour space shows up as a
    // wrong picture.
    const bool rgb = image.dictionary.find("/ColorSpace /DeviceRGB") != std::string::npos;
    std::string alpha;
    std::smatch mask;
    if (std::regex_search(image.dictionary, mask, std::regex(R"(/SMask (\d+) 0 R)"))) {
        // The mask is an object of its own, found by its number: "/SMask 12 0 R" leads to object
        // 12. Without an entry, alpha stays empty.
        const PdfImageObject softMask = ReadImageObject(pdfPath, std::stoul(mask[1]));
        EXPECT_NE(softMask.dictionary.find("/ColorSpace /DeviceGray"), std::string::npos);
        EXPECT_TRUE(CompressedOnce(softMask.dictionary)) << softMask.dictionary;
        alpha = softMask.samples;
    }
    return ToRgba(width, height, rgb ? 3 : 1, {image.samples.begin(), image.samples.end()},
                  {alpha.begin(), alpha.end()});
}

class PngDecoderTest : public ::testing::Test {
protected:
    // Keeps the paths in the order of AllPngFixtures, so that a path and its fixture share an
    // index in the tests.
    void SetUp() override {
        for (const PngFixture& fixture : AllPngFixtures()) {
            const std::string path = folder.Path(fixture.name + ".png");
            ASSERT_TRUE(testing::WriteFixture(path, fixture.spec)) << path;
            paths.push_back(path);
        }
    }

    // Every fixture decoded and embedded into one document, saved to pdfPath; the object id
    // of each image, 0 where decoding or embedding failed.
    std::vector<unsigned> SavePaper(const std::string& pdfPath) {
        // Lives outside the document and is checked after the document has been freed, so errors
        // during freeing count as well.
        int errors = 0;
        HPDF_Doc doc = HPDF_New(CountError, &errors);
        HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
        HPDF_Page page = HPDF_AddPage(doc);
        std::vector<unsigned> ids;
        for (const std::string& path : paths) {
            const PngDecodeResult decoded = DecodePngBytes(ReadFileBytes(path));
            HPDF_Image image = decoded.status == PngDecodeStatus::Decoded
                                   ? EmbedDecodedPng(doc, decoded.image)
                                   : nullptr;
            // A failed image still takes its place in the list, which keeps the indices aligned.
            // The 0 cannot be mistaken for an image, since object 0 is reserved in a PDF.
            ids.push_back(image != nullptr ? ObjectId(image) : 0);
            if (image != nullptr) {
                HPDF_Page_DrawImage(page, image, 10, 10, 50, 50);
            }
        }
        EXPECT_EQ(HPDF_SaveToFile(doc, pdfPath.c_str()), HPDF_OK);
        HPDF_Free(doc);
        EXPECT_EQ(errors, 0);
        return ids;
    }

    PaperTempFolder folder;
    std::vector<std::string> paths;
};

// Checks two ways in: DecodePng on an open file here, and DecodePngBytes inside SavePaper, whose
// result is seen through the saved PDF.
TEST_F(PngDecoderTest, EveryKindDecodesAndEmbedsAsLibpngDecodesIt) {
    const std::vector<PngFixture> fixtures = AllPngFixtures();
    const std::string pdfPath = folder.Path("paper.pdf");
    const std::vector<unsigned> ids = SavePaper(pdfPath);
    ASSERT_EQ(ids.size(), fixtures.size());
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        SCOPED_TRACE(fixtures[i].name);
        const RgbaImage expected = LibpngRgba(paths[i]);
        // Guards the reference itself; an empty or wrong one would make the comparisons below
        // worthless.
        ASSERT_EQ(expected.width, fixtures[i].spec.width);
        ASSERT_FALSE(expected.pixels.empty());

        std::FILE* file = std::fopen(paths[i].c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const PngDecodeResult decoded = DecodePng(file);
        std::fclose(file);
        ASSERT_EQ(decoded.status, PngDecodeStatus::Decoded);
        EXPECT_TRUE(DecodedRgba(decoded.image) == expected);
        // Alpha only where the file has transparency, and then some pixel is transparent.
        const bool transparent = fixtures[i].spec.withTransparency ||
                                 (fixtures[i].spec.colorType & PNG_COLOR_MASK_ALPHA) != 0;
        // The mask covers gray with alpha and RGB with alpha; files with a tRNS chunk come in
        // through withTransparency. An opaque file must carry no alpha at all, not one filled with
        // 255.
        EXPECT_EQ(decoded.image.alpha.empty(), !transparent);

        ASSERT_NE(ids[i], 0u);
        EXPECT_TRUE(PdfRgba(pdfPath, ids[i], expected.width, expected.height) == expected);
    }
}

TEST_F(PngDecoderTest, ColourKeysAreComparedAtTheFilesOwnDepth) {
    // rgb16-trns: every fifth pixel of every third row is the key, the next one differs from
    // it in the low byte only.
    const PngDecodeResult decoded = DecodePngBytes(ReadFileBytes(folder.Path("rgb16-trns.png")));
    ASSERT_EQ(decoded.status, PngDecodeStatus::Decoded);
    // One alpha byte per pixel, 13 to a row, so index 13 is the first pixel of the second row.
    ASSERT_EQ(decoded.image.alpha.size(), 13u * 7u);
    EXPECT_EQ(decoded.image.alpha[0], 0);
    // Pixels 0 and 1 share their high byte, so after reduction to 8 bits they look alike.
    // Comparing with the key at that point would make pixel 1 transparent too.
    EXPECT_EQ(decoded.image.alpha[1], 255);
    EXPECT_EQ(decoded.image.samples[0], decoded.image.samples[3]); // same high byte
    EXPECT_EQ(decoded.image.alpha[5], 0);
    // The second row is not among those holding the key, so its first pixel stays opaque although
    // pixel 0 of the first row is transparent.
    EXPECT_EQ(decoded.image.alpha[13], 255);
}

TEST_F(PngDecoderTest, TwoRunsWriteTheSameBytes) {
    const std::string first = folder.Path("first.pdf");
    const std::string second = folder.Path("second.pdf");
    SavePaper(first);
    SavePaper(second);
    const std::string bytes = ReadFileBytes(first);
    // Without this check two files that could not be read would pass as equal.
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == ReadFileBytes(second));
}

// Each row changes one thing in an otherwise good file, so the status can be put down to that
// change. The statuses keep damage apart from size.
TEST(PngDecoderFailureTest, DamagedAndOversizedFilesAreRefused) {
    PaperTempFolder folder;
    const std::string good = folder.Path("good.png");
    ASSERT_TRUE(testing::WriteFixture(
        good, testing::FixtureSpec(PNG_COLOR_TYPE_RGB, 8, true, false, 40, 30)));
    const std::string bytes = ReadFileBytes(good);
    std::string flipped = bytes;
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x01);
    // IEND has no data, so the chunk is 12 bytes: length, type and checksum, four each. The image
    // data before it is complete.
    std::string withoutEnd = bytes.substr(0, bytes.size() - 12); // IEND cut off
    // A header of 60000 x 60000 RGB pixels with its CRC made right: too large, not corrupt.
    testing::PngSpec wide;
    // Writes a real file one row high, so the width is already right and only the height has to be
    // patched.
    wide.width = 60000;
    wide.height = 1;
    const std::string widePath = folder.Path("wide.png");
    ASSERT_TRUE(
        testing::WritePng(widePath, wide, [](std::uint32_t, std::uint32_t, int) { return 0u; }));
    std::string huge = ReadFileBytes(widePath);
    // The height lies at 8 signature bytes + 4 length + 4 type + 4 width = 20, high byte first;
    // 0xEA60 is 60000. The length is given explicitly because the text starts with zero bytes.
    huge.replace(20, 4, std::string("\x00\x00\xEA\x60", 4));
    // A chunk's checksum covers its type and data, here 4 + 13 = 17 bytes from offset 12, and is
    // stored right behind them at 29.
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        // Stored with the high byte first, so the shifts run 24, 16, 8, 0.
        huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    }
    // Over libpng's width limit: refused by libpng itself.
    std::string overLimit = huge;
    // The width comes four bytes before the height, at 16. The checksum has to be made again, or
    // the file would be refused for that and not for its width.
    overLimit.replace(16, 4, std::string("\x00\x0F\x42\x41", 4)); // 1000001
    const unsigned long overCrc =
        crc32(0, reinterpret_cast<const Bytef*>(overLimit.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        overLimit[29 + i] = static_cast<char>(overCrc >> (24 - 8 * i));
    }
    struct Row {
        std::string name;
        std::string bytes;
        PngDecodeStatus expected;
    };
    const std::vector<Row> rows = {
        {"intact", bytes, PngDecodeStatus::Decoded},
        {"empty", "", PngDecodeStatus::Corrupt},
        {"not a PNG", "GIF89a and more", PngDecodeStatus::Corrupt},
        {"signature only", bytes.substr(0, 8), PngDecodeStatus::Corrupt},
        {"truncated in the image data", bytes.substr(0, bytes.size() / 2),
         PngDecodeStatus::Corrupt},
        {"one bit flipped", flipped, PngDecodeStatus::Corrupt},
        {"no IEND", withoutEnd, PngDecodeStatus::Corrupt},
        {"60000 x 60000", huge, PngDecodeStatus::TooLarge},
        {"wider than libpng's limit", overLimit, PngDecodeStatus::Corrupt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PngDecodeResult result = DecodePngBytes(row.bytes);
        EXPECT_EQ(result.status, row.expected);
        // A refused file must not hand out the part that was decoded before the fault.
        if (result.status != PngDecodeStatus::Decoded) {
            EXPECT_TRUE(result.image.samples.empty());
        }
    }
}

// The peak over the life of the process, in kilobytes on Linux. It does not go down, so a
// difference between two readings shows a new peak, even one already released.
long PeakResidentKilobytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A chunk that declares a gigabyte of text in a file of a few hundred bytes: it is refused
// when the data runs out, without the declared length being allocated first.
TEST(PngDecoderFailureTest, DeclaredChunkLengthsAllocateNothing) {
    PaperTempFolder folder;
    const std::string good = folder.Path("good.png");
    ASSERT_TRUE(testing::WriteFixture(
        good, testing::FixtureSpec(PNG_COLOR_TYPE_RGB, 8, false, false, 7, 5)));
    const std::string bytes = ReadFileBytes(good);
    // The header chunk is 4 length + 4 type + 13 data + 4 checksum = 25 bytes, so the new chunk
    // goes in at byte 33, directly behind it.
    constexpr std::size_t kAfterHeader = 8 + 25; // signature, IHDR chunk
    std::string withText = bytes;
    // The length field 0x40000000 declares 1,073,741,824 bytes, of which the file holds a few
    // hundred at most. The count behind the text lets its zero bytes through.
    withText.insert(kAfterHeader, std::string("\x40\x00\x00\x00tEXtTitle\0a question", 23));
    // Read after the file has been written and loaded, so that the preparation does not count as
    // growth.
    const long before = PeakResidentKilobytes();
    EXPECT_EQ(DecodePngBytes(withText).status, PngDecodeStatus::Corrupt);
    // 102,400 KB leaves room for ordinary variation, yet is a tenth of the 1,048,576 KB the chunk
    // declares.
    constexpr long kAllowedGrowthKilobytes = 100 * 1024;
    EXPECT_LT(PeakResidentKilobytes() - before, kAllowedGrowthKilobytes);
}

} // namespace
} // namespace quorvane
