/*
 * Measures how many bytes a PNG takes at the start of its file, from the signature through IEND,
 * and expects nothing where the chunk headers do not fit. The fixture builds one sound image in
 * memory; the tests cut, extend or overwrite copies of it, write them to a temporary folder and
 * compare PngExtent's answer with the expected one. A file of 2 GiB and paths that do not open as
 * a regular file complete the cases.
 */
#include "images/PngExtent.h"

#include "support/PaperTempFolder.h"
#include "support/CraftedPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::uint64_t> ExtentOf(const std::string& path) {
    const RegularFile file(path);
    return PngExtent(file);
}

// A sound file in several IDAT chunks, and where its chunks start.
class PngExtentTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::CraftedPng png{.width = 40, .height = 30, .colorType = 2, .idat = {}};
        const std::string data = testing::ZlibStream(testing::CraftedRows(png));
        // The division rounds down and the third piece takes the rest: 100 bytes would give 33, 33
        // and 34.
        const std::size_t third = data.size() / 3;
        png.idat = {data.substr(0, third), data.substr(third, third), data.substr(2 * third)};
        sound = testing::CraftedPngFile(png);
        // rfind lands on the chunk's type, which follows its 4-byte length. An empty chunk is 12
        // bytes (length, type, CRC), so IEND must end the file.
        iend = sound.rfind("IEND") - 4;
        ASSERT_EQ(iend + 12, sound.size());
    }

    testing::PaperTempFolder folder;
    std::string sound;
    std::size_t iend = 0; // where the IEND chunk starts
};

TEST_F(PngExtentTest, TheFileUpToIendOrNothingWhenTheHeadersDoNotFit) {
    std::string hugeLength = sound;
    // The explicit count keeps the zero bytes, at which a plain C string would end. 0x80000000 is
    // one more than the limit of 2^31 - 1.
    hugeLength.replace(8, 4, "\x80\x00\x00\x00", 4); // IHDR's length past PNG's limit
    std::string pastTheEnd = sound;
    pastTheEnd.replace(sound.rfind("IDAT") - 4, 4, "\x00\x10\x00\x00", 4); // the last IDAT's
    struct Row {
        std::string name;
        std::string bytes;
        std::optional<std::uint64_t> extent;
    };
    const std::vector<Row> rows = {
        {"sound", sound, sound.size()},
        {"bytes after IEND", sound + std::string(5000, 'x'), sound.size()},
        {"no IEND", sound.substr(0, iend), std::nullopt},
        {"cut inside IEND", sound.substr(0, sound.size() - 1), std::nullopt},
        {"cut inside the image data", sound.substr(0, iend - 100), std::nullopt},
        {"a length beyond PNG's limit", hugeLength, std::nullopt},
        {"a chunk running past the end", pastTheEnd, std::nullopt},
        {"no signature", "GIF89a" + sound.substr(6), std::nullopt},
        {"empty", "", std::nullopt},
        {"the signature alone", sound.substr(0, 8), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("file.png");
        WriteBytes(path, row.bytes);
        EXPECT_EQ(ExtentOf(path), row.extent);
    }
}

// A sparse file of 2 GiB: the extent of a sound file with zeros after it; nothing for zeros at a
// signature's place or a chunk that claims the rest of the file and runs past it.
TEST_F(PngExtentTest, ASparseFileOfGigabytesIsMeasuredFromItsHeaders) {
    constexpr off_t kSize = off_t{2} << 30;
    std::string claimsTheRest = sound.substr(0, iend);
    // 0x7FFFFFFF is still a legal length, so this row fails on the file's size: 2^31 - 1 data
    // bytes and 12 more already exceed 2^31.
    claimsTheRest += std::string("\x7F\xFF\xFF\xFF", 4) + "tEXt";
    struct Row {
        std::string name;
        std::string head;
        std::optional<std::uint64_t> extent;
    };
    const std::vector<Row> rows = {
        {"sound file, zeros after it", sound, sound.size()},
        {"zeros only", "", std::nullopt},
        {"a chunk claiming 2 GiB", claimsTheRest, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("sparse.png");
        WriteBytes(path, row.head);
        // truncate extends the file with zeros that read back as data.
        ASSERT_EQ(truncate(path.c_str(), kSize), 0);
        EXPECT_EQ(ExtentOf(path), row.extent);
    }
}

TEST_F(PngExtentTest, NothingForAFileNotOpen) {
    EXPECT_EQ(ExtentOf(folder.Path("missing.png")), std::nullopt);
    EXPECT_EQ(ExtentOf(folder.path), std::nullopt);
}

} // namespace
} // namespace quorvane
