/*
 * Tests the PNG parser behind ParsePngForPassThrough and ParsePngLayout against real files that
 * are then altered in a controlled way. A table row names an image kind, an edit of its chunks, an
 * edit of the finished bytes and the expected verdict. The fixture writes the image, splits it
 * into chunks, applies the first edit, joins the chunks with fresh CRCs, applies the second edit
 * and parses the result. That order decides what a row proves: a chunk edit leaves the CRCs
 * correct, while a file edit can break them. Further tests compare the ancillary chunk verdicts
 * with libharu's own loader, and try truncations, bit flips and the Verified mode.
 */
#include "images/PngPassThrough.h"

#include "images/PngChunks.h"

#include "support/PngWriter.h"

#include <gtest/gtest.h>
#include <hpdf.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::PngSpec;

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};

// Holds only type and data. JoinChunks derives the length and CRC, so an edit that resizes or
// changes the data cannot leave them stale.
struct TestChunk {
    std::string type;
    std::string data;
};
using Chunks = std::vector<TestChunk>;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast to an unsigned byte keeps bytes of 0x80 and above from being sign-extended into
        // the higher bits. Bytes 00 00 01 02 give 1 * 256 + 2 = 258.
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

std::string BigEndianBytes(std::uint32_t value) {
    // The braces build a string of exactly four chars, zero bytes included: 45455 becomes 00 00 B1
    // 8F.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Splits a well-formed PNG file (as libpng writes it) into its chunks.
Chunks SplitChunks(std::string_view file) {
    Chunks chunks;
    // A chunk takes 12 bytes besides its data: 4 of length, 4 of type and 4 of CRC. IHDR starts at
    // 8 and has 13 data bytes, so the next chunk starts at 8 + 12 + 13 = 33. The stored CRCs are
    // dropped here.
    for (std::size_t at = kSignature.size(); at + 12 <= file.size();) {
        const std::uint32_t length = BigEndian32(file, at);
        chunks.push_back(
            {std::string(file.substr(at + 4, 4)), std::string(file.substr(at + 8, length))});
        at += 12 + length;
    }
    return chunks;
}

// Signature and chunks, each with a correct CRC.
std::string JoinChunks(const Chunks& chunks) {
    std::string file(kSignature);
    for (const TestChunk& chunk : chunks) {
        // The CRC covers type and data but not the length field, so these two are joined first and
        // the length is put in front afterwards.
        const std::string typeAndData = chunk.type + chunk.data;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                static_cast<uInt>(typeAndData.size()));
        file += BigEndianBytes(static_cast<std::uint32_t>(chunk.data.size())) + typeAndData +
                BigEndianBytes(static_cast<std::uint32_t>(crc));
    }
    return file;
}

// Joins the data of the IDAT chunks in file order, which is how PNG defines the compressed stream.
// Check uses it as the expected image data, however the stream was cut up.
std::string IdatOf(const Chunks& chunks) {
    std::string idat;
    for (const TestChunk& chunk : chunks) {
        if (chunk.type == "IDAT") {
            idat += chunk.data;
        }
    }
    return idat;
}

// Finds the first chunk of the type. If there is none, it records a test failure and still returns
// 0, so the caller goes on with the first chunk; callers therefore need a non-empty list.
std::size_t IndexOf(const Chunks& chunks, std::string_view type) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type == type) {
            return i;
        }
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// Byte offset of a chunk's length field in the joined file.
std::size_t OffsetOf(const Chunks& chunks, std::string_view type) {
    // The returned offset points at the length field; the type follows at +4, the data at +8 and
    // the CRC at +8 plus the data size.
    std::size_t at = kSignature.size();
    for (std::size_t i = 0; i < IndexOf(chunks, type); ++i) {
        at += 12 + chunks[i].data.size();
    }
    return at;
}

// Offsets count within the IHDR data: 8 is the bit depth, 9 the colour type, 10 the compression
// method, 11 the filter method and 12 the interlace method.
void SetIhdrByte(Chunks& chunks, std::size_t at, char value) {
    chunks[IndexOf(chunks, "IHDR")].data[at] = value;
}

// Offset 0 is the width and 4 the height, both big-endian. Replacing four bytes with four keeps
// IHDR at its 13 bytes.
void SetIhdrWord(Chunks& chunks, std::size_t at, std::uint32_t value) {
    chunks[IndexOf(chunks, "IHDR")].data.replace(at, 4, BigEndianBytes(value));
}

// Inserts directly before the first chunk of the given type, so repeated calls with the same type
// keep their call order in the file. The chunk is taken by value, which lets a caller pass an
// element of the same vector although the insertion may move its storage.
void Insert(Chunks& chunks, std::string_view before, TestChunk chunk) {
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(IndexOf(chunks, before)),
                  std::move(chunk));
}

// Removes only the first chunk of the type.
void Remove(Chunks& chunks, std::string_view type) {
    chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(IndexOf(chunks, type)));
}

// Cuts the image data into pieces of the given sizes, the rest in a last piece.
void SplitIdat(Chunks& chunks, std::vector<std::size_t> sizes) {
    // Only the first IDAT is cut. Sizes {1, 0, 1, 5} give pieces of 1, 0, 1 and 5 bytes and then
    // the remainder, so the two-byte zlib header ends up in two chunks with an empty one between
    // them.
    const std::size_t at = IndexOf(chunks, "IDAT");
    std::string rest = chunks[at].data;
    Chunks pieces;
    for (std::size_t size : sizes) {
        pieces.push_back({"IDAT", rest.substr(0, size)});
        rest.erase(0, size);
    }
    pieces.push_back({"IDAT", rest});
    chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(at));
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at), pieces.begin(), pieces.end());
}

// Gives values from 0 to 15 that vary with position and channel. For x = 3, y = 2, channel 1 the
// sum is 21 + 26 + 50 = 97, and 97 % 16 is 1.
std::uint32_t Pattern(std::uint32_t x, std::uint32_t y, int channel) {
    return (x * 7 + y * 13 + static_cast<std::uint32_t>(channel) * 50) % 16;
}

// The width of 19 does not fill whole bytes at the low depths: 19 pixels of 4 bits are 76 bits, or
// nine and a half bytes.
PngSpec Spec(int colorType, int bitDepth = 8, bool interlaced = false, bool transparency = false) {
    return PngSpec{.width = 19,
                   .height = 11,
                   .colorType = colorType,
                   .bitDepth = bitDepth,
                   .interlaced = interlaced,
                   .withTransparency = transparency};
}

// PNG files written by libpng into a temporary folder, read back as bytes.
class PngFiles {
public:
    PngFiles() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder, which matters because the destructor deletes it with everything inside.
        folder = std::filesystem::temp_directory_path() /
                 ("quorvane-png-parse-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~PngFiles() { std::filesystem::remove_all(folder); }

    // Only builds a name inside the folder; whatever a test writes there goes away with the
    // folder.
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::string Bytes(const PngSpec& spec) {
        // The counter gives each call a new file name, so images written earlier by the same
        // object are not overwritten.
        const std::string path = (folder / ("image" + std::to_string(count++) + ".png")).string();
        // A failed write is recorded but does not stop the function. The bytes read back may then
        // be empty, which Check catches by asserting that there are chunks.
        EXPECT_TRUE(testing::WritePng(path, spec, Pattern));
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path folder;
    int count = 0;
};

const PngSpec kGray = Spec(PNG_COLOR_TYPE_GRAY);
const PngSpec kRgb = Spec(PNG_COLOR_TYPE_RGB);
const PngSpec kPalette = Spec(PNG_COLOR_TYPE_PALETTE);

// One case of a table. The spec serves both to write the image and as the source of the expected
// width, height and colour type, so an edit in a taken row must not change those.
struct ParseRow {
    std::string name;
    PngSpec spec;
    std::function<void(Chunks&)> editChunks;    // applied before the CRCs are computed
    std::function<void(std::string&)> editFile; // applied to the finished file
    // The expected verdict: whether the parser returns a value, and in the ancillary test also
    // whether the library loads the file.
    bool taken;
};

void NoEdit(Chunks&) {}
void NoFileEdit(std::string&) {}

// Images that must be accepted, including unusual but valid layouts. Bytes after IEND are allowed,
// although a file that ends before IEND is complete is refused.
std::vector<ParseRow> TakenRows() {
    return {
        {"gray 8-bit", kGray, NoEdit, NoFileEdit, true},
        {"RGB 8-bit", kRgb, NoEdit, NoFileEdit, true},
        {"palette 8-bit", kPalette, NoEdit, NoFileEdit, true},
        {"ancillary chunks before and after the image data", kRgb,
         [](Chunks& c) {
             Insert(c, "IDAT", {"gAMA", BigEndianBytes(45455)});
             // The explicit length of 12 keeps the zero byte between keyword and text; without it
             // the string would end after "Comment".
             Insert(c, "IDAT", {"tEXt", std::string("Comment\0scan", 12)});
             // Seven bytes of value 1 form a valid time, with month, day, hour, minute and second
             // all 1. Inserting before IEND puts the chunk after the image data.
             Insert(c, "IEND", {"tIME", std::string(7, '\1')});
         },
         NoFileEdit, true},
        {"image data in many chunks, zlib header split", kGray,
         [](Chunks& c) {
             SplitIdat(c, {1, 0, 1, 5});
         },
         NoFileEdit, true},
        {"suggested palette in an RGB image", kRgb,
         [](Chunks& c) {
             // Six bytes are two palette entries. An RGB image may carry such a suggestion, but
             // Check expects the parsed palette to be empty for it.
             Insert(c, "IDAT", {"PLTE", std::string(6, '\7')});
         },
         NoFileEdit, true},
        {"bytes after IEND", kGray, NoEdit, [](std::string& f) { f += "trailing"; }, true},
    };
}

// Each row should break one rule, so that a refusal points at that rule. The damage offsets count
// on IEND being the last 12 bytes: cutting 20 bytes removes IEND, the 4 CRC bytes before it and 4
// bytes of image data, and size - 13 is the last byte of that CRC. In IHDR, 8 + 8 + 13 skips the
// signature, length, type and data to reach the first CRC byte.
std::vector<ParseRow> RefusedRows() {
    return {
        // Kinds the library's loader keeps: transparency, other depths, interlacing.
        {"RGBA", Spec(PNG_COLOR_TYPE_RGB_ALPHA), NoEdit, NoFileEdit, false},
        {"gray with alpha", Spec(PNG_COLOR_TYPE_GRAY_ALPHA), NoEdit, NoFileEdit, false},
        {"palette with tRNS", Spec(PNG_COLOR_TYPE_PALETTE, 8, false, true), NoEdit, NoFileEdit,
         false},
        {"RGB with tRNS colour key", Spec(PNG_COLOR_TYPE_RGB, 8, false, true), NoEdit, NoFileEdit,
         false},
        {"gray 16-bit", Spec(PNG_COLOR_TYPE_GRAY, 16), NoEdit, NoFileEdit, false},
        {"RGB 16-bit", Spec(PNG_COLOR_TYPE_RGB, 16), NoEdit, NoFileEdit, false},
        {"interlaced RGB", Spec(PNG_COLOR_TYPE_RGB, 8, true), NoEdit, NoFileEdit, false},
        {"gray 1-bit", Spec(PNG_COLOR_TYPE_GRAY, 1), NoEdit, NoFileEdit, false},
        {"gray 2-bit", Spec(PNG_COLOR_TYPE_GRAY, 2), NoEdit, NoFileEdit, false},
        {"gray 4-bit", Spec(PNG_COLOR_TYPE_GRAY, 4), NoEdit, NoFileEdit, false},
        {"palette 4-bit", Spec(PNG_COLOR_TYPE_PALETTE, 4), NoEdit, NoFileEdit, false},
        // Damaged files.
        {"empty file", kGray, NoEdit, [](std::string& f) { f.clear(); }, false},
        {"signature only", kGray, NoEdit, [](std::string& f) { f.resize(8); }, false},
        {"truncated in the image data", kRgb, NoEdit,
         [](std::string& f) { f.resize(f.size() - 20); }, false},
        {"truncated before IEND", kRgb, NoEdit, [](std::string& f) { f.resize(f.size() - 12); },
         false},
        {"truncated in the IEND CRC", kRgb, NoEdit, [](std::string& f) { f.pop_back(); }, false},
        {"bad CRC of the image data", kRgb, NoEdit,
         [](std::string& f) { f[f.size() - 13] ^= 0x01; }, false},
        {"bad CRC of IHDR", kRgb, NoEdit, [](std::string& f) { f[8 + 8 + 13] ^= 0x40; }, false},
        {"bad CRC of an ancillary chunk", kRgb,
         [](Chunks& c) {
             // "Title" has 5 bytes, so the file edit below reaches the first CRC byte at the
             // chunk's offset + 8 + 5. The chunk must exist before the CRCs are computed, or there
             // would be no correct CRC to damage.
             Insert(c, "IDAT", {"tEXt", "Title"});
         },
         [](std::string& f) { f[OffsetOf(SplitChunks(f), "tEXt") + 8 + 5] ^= 0x01; }, false},
        {"chunk length past the end", kRgb, NoEdit,
         [](std::string& f) {
             // The offset is looked up while the lengths are still intact, since SplitChunks walks
             // the file by them.
             const Chunks c = SplitChunks(f);
             // 0x7FFFFFF0 is still within PNG's limit of 2^31-1, so what is wrong with this length
             // is that it runs past the end of the file.
             f.replace(OffsetOf(c, "IDAT"), 4, BigEndianBytes(0x7FFFFFF0));
         },
         false},
        {"chunk length above 2^31-1", kRgb, NoEdit,
         [](std::string& f) {
             const Chunks c = SplitChunks(f);
             f.replace(OffsetOf(c, "IDAT"), 4, BigEndianBytes(0x80000001));
         },
         false},
        {"non-PNG text", kGray, NoEdit, [](std::string& f) { f = "{\"exam\": []}"; }, false},
        {"GIF header", kGray, NoEdit, [](std::string& f) { f.replace(0, 6, "GIF89a"); }, false},
        // Values libpng refuses or that cannot hold an image.
        {"zero width", kRgb, [](Chunks& c) { SetIhdrWord(c, 0, 0); }, NoFileEdit, false},
        {"zero height", kRgb, [](Chunks& c) { SetIhdrWord(c, 4, 0); }, NoFileEdit, false},
        {"width above libpng's limit", kRgb, [](Chunks& c) { SetIhdrWord(c, 0, 1000001); },
         NoFileEdit, false},
        {"height of 2^24", kGray, [](Chunks& c) { SetIhdrWord(c, 4, 1u << 24); }, NoFileEdit,
         false},
        {"absurd width and height", kRgb,
         [](Chunks& c) {
             // Both sides are exactly at libpng's default limit of 1000000, one below the width in
             // the row above that exceeds it. Together they ask for 1000000 rows of 3000001 bytes,
             // about 3 * 10^12, far more than 32 bits can count.
             SetIhdrWord(c, 0, 1000000);
             SetIhdrWord(c, 4, 1000000);
         },
         NoFileEdit, false},
        {"dimensions too large for the image data", kGray,
         [](Chunks& c) {
             // The header now asks for 5000 rows of 5001 bytes, filter byte included, or 25005000
             // bytes. The unchanged image data unpacks to only 11 * 20 = 220.
             SetIhdrWord(c, 0, 5000);
             SetIhdrWord(c, 4, 5000);
         },
         NoFileEdit, false},
        {"invalid colour type 1", kGray, [](Chunks& c) { SetIhdrByte(c, 9, 1); }, NoFileEdit,
         false},
        {"compression method 1", kGray, [](Chunks& c) { SetIhdrByte(c, 10, 1); }, NoFileEdit,
         false},
        {"filter method 64", kGray, [](Chunks& c) { SetIhdrByte(c, 11, 64); }, NoFileEdit, false},
        {"interlace method 2", kGray, [](Chunks& c) { SetIhdrByte(c, 12, 2); }, NoFileEdit, false},
        {"IHDR of 12 bytes", kGray, [](Chunks& c) { c[IndexOf(c, "IHDR")].data.pop_back(); },
         NoFileEdit, false},
        // Chunk order and structure.
        {"missing IDAT", kRgb, [](Chunks& c) { Remove(c, "IDAT"); }, NoFileEdit, false},
        {"missing PLTE", kPalette, [](Chunks& c) { Remove(c, "PLTE"); }, NoFileEdit, false},
        {"missing IEND", kRgb, [](Chunks& c) { Remove(c, "IEND"); }, NoFileEdit, false},
        {"IEND with data", kRgb, [](Chunks& c) { c[IndexOf(c, "IEND")].data = "x"; }, NoFileEdit,
         false},
        {"IHDR not first", kRgb,
         [](Chunks& c) {
             // Inserted at the very front, so the chunk itself is valid and only its place before
             // IHDR is wrong.
             c.insert(c.begin(), {"gAMA", BigEndianBytes(45455)});
         },
         NoFileEdit, false},
        {"second IHDR", kRgb, [](Chunks& c) { Insert(c, "IDAT", c[IndexOf(c, "IHDR")]); },
         NoFileEdit, false},
        {"PLTE after the image data", kPalette,
         [](Chunks& c) {
             // The palette is copied before Remove erases it, then put back behind the image data.
             TestChunk plte = c[IndexOf(c, "PLTE")];
             Remove(c, "PLTE");
             Insert(c, "IEND", plte);
         },
         NoFileEdit, false},
        {"second PLTE", kPalette, [](Chunks& c) { Insert(c, "IDAT", c[IndexOf(c, "PLTE")]); },
         NoFileEdit, false},
        {"PLTE length not a multiple of 3", kPalette,
         [](Chunks& c) { c[IndexOf(c, "PLTE")].data.pop_back(); }, NoFileEdit, false},
        {"PLTE of 257 entries", kPalette,
         [](Chunks& c) { c[IndexOf(c, "PLTE")].data.assign(257 * 3, '\1'); }, NoFileEdit, false},
        {"empty PLTE", kPalette, [](Chunks& c) { c[IndexOf(c, "PLTE")].data.clear(); }, NoFileEdit,
         false},
        {"PLTE in a gray image", kGray,
         [](Chunks& c) {
             // The same chunk is accepted in an RGB image; PNG forbids a palette in a gray one.
             Insert(c, "IDAT", {"PLTE", std::string(6, '\7')});
         },
         NoFileEdit, false},
        {"image data interrupted by another chunk", kRgb,
         [](Chunks& c) {
             // Cuts the image data in two after 10 bytes. IndexOf finds the first piece, so + 1
             // places the text chunk between the two.
             SplitIdat(c, {10});
             c.insert(c.begin() + static_cast<std::ptrdiff_t>(IndexOf(c, "IDAT") + 1),
                      {"tEXt", "Title"});
         },
         NoFileEdit, false},
        {"unknown critical chunk", kRgb,
         [](Chunks& c) {
             // An upper-case first letter marks a chunk as critical, meaning that a reader that
             // does not know it must not go on. The private chunk in AncillaryRows starts with a
             // lower-case letter and is accepted.
             Insert(c, "IDAT", {"QUXx", "data"});
         },
         NoFileEdit, false},
        {"chunk type that is not letters", kRgb,
         [](Chunks& c) {
             // The lower-case first letter makes this ancillary, so the digit is the only thing
             // wrong with the type.
             Insert(c, "IDAT", {"q1xx", "data"});
         },
         NoFileEdit, false},
        {"ancillary chunk above libpng's size limit", kRgb,
         [](Chunks& c) {
             // One byte more than libpng's default limit of 8000000 for a chunk.
             Insert(c, "IDAT", {"zzZz", std::string(8000001, 'z')});
         },
         NoFileEdit, false},
        {"zlib method other than deflate", kRgb,
         [](Chunks& c) { c[IndexOf(c, "IDAT")].data[0] = 0x79; }, NoFileEdit, false},
        {"zlib header check wrong", kRgb, [](Chunks& c) { c[IndexOf(c, "IDAT")].data[1] ^= 0x01; },
         NoFileEdit, false},
        {"zlib preset dictionary", kRgb,
         [](Chunks& c) {
             std::string& idat = c[IndexOf(c, "IDAT")].data;
             // Both header bytes are set because the check covers them as a pair: 0x78BB is 30907
             // = 31 * 997. With the method and the check valid, the dictionary flag alone is left
             // to refuse. The two rows above break the method and the check instead.
             idat[0] = 0x78;
             idat[1] = static_cast<char>(0xBB); // FDICT set, 0x78BB divisible by 31
         },
         NoFileEdit, false},
        {"image data of one byte", kRgb, [](Chunks& c) { c[IndexOf(c, "IDAT")].data = "x"; },
         NoFileEdit, false},
    };
}

// Chunks before the image data that libpng reads quietly, and ones it warns about: the
// library's loader fails on a warning, so those must not be taken.
std::vector<ParseRow> AncillaryRows() {
    return {
        {"colour chunks libpng reads without a warning", kRgb,
         [](Chunks& c) {
             // The count constructor is needed for a single zero byte; a plain "\0" literal would
             // convert to an empty string.
             Insert(c, "IDAT", {"sRGB", std::string(1, '\0')});
             // Gamma is stored times 100000, so 45455 stands for 1/2.2 and agrees with the sRGB
             // chunk before it.
             Insert(c, "IDAT", {"gAMA", BigEndianBytes(45455)});
             // Two 4-byte densities and a unit byte make the 9 bytes of pHYs; 2835 pixels per
             // metre is about 72 per inch.
             Insert(c, "IDAT", {"pHYs", BigEndianBytes(2835) + BigEndianBytes(2835) + "\1"});
             Insert(c, "IDAT", {"prVt", "a private chunk"});
         },
         NoFileEdit, true},
        {"gamma of zero", kRgb,
         [](Chunks& c) {
             Insert(c, "IDAT", {"gAMA", BigEndianBytes(0)});
         },
         NoFileEdit, false},
        {"gamma contradicting sRGB", kRgb,
         [](Chunks& c) {
             Insert(c, "IDAT", {"sRGB", std::string(1, '\0')});
             // 100000 means a gamma of 1.0, which conflicts with the roughly 0.45 that sRGB
             // implies.
             Insert(c, "IDAT", {"gAMA", BigEndianBytes(100000)});
         },
         NoFileEdit, false},
        {"time with month 13", kRgb,
         [](Chunks& c) {
             // The third byte, 0x0D, is the month 13; the other fields are in range. The length of
             // 7 keeps the two zero bytes at the end.
             Insert(c, "IDAT", {"tIME", std::string("\x07\xE8\x0D\x01\x0C\0\0", 7)});
         },
         NoFileEdit, false},
        {"second pHYs", kRgb,
         [](Chunks& c) {
             // The chunk is valid on its own, as the first row shows, so the repetition is what
             // gets the file refused.
             const std::string phys = BigEndianBytes(2835) + BigEndianBytes(2835) + "\1";
             Insert(c, "IDAT", {"pHYs", phys});
             Insert(c, "IDAT", {"pHYs", phys});
         },
         NoFileEdit, false},
        {"ICC profile that is not one", kRgb,
         [](Chunks& c) {
             Insert(c, "IDAT", {"iCCP", std::string("icc\0\0\x78\x9C\x03\0\0\0\0\x01", 12)});
         },
         NoFileEdit, false},
    };
}

class ParsePngForPassThroughTest : public ::testing::Test {
protected:
    // Runs a table row by row. The ASSERT macros return from this function, so a wrong verdict
    // ends the table there, while a wrong field in an accepted file is recorded and the next row
    // still runs.
    void Check(const std::vector<ParseRow>& rows) {
        for (const ParseRow& row : rows) {
            SCOPED_TRACE(row.name);
            // Each row gets a newly written image, so the edits of one row cannot reach the next.
            Chunks chunks = SplitChunks(files.Bytes(row.spec));
            ASSERT_FALSE(chunks.empty());
            row.editChunks(chunks);
            std::string file = JoinChunks(chunks);
            row.editFile(file);

            const std::optional<PngImageData> parsed = ParsePngForPassThrough(file);
            ASSERT_EQ(parsed.has_value(), row.taken);
            if (!parsed) {
                continue;
            }
            EXPECT_EQ(parsed->width, row.spec.width);
            EXPECT_EQ(parsed->height, row.spec.height);
            EXPECT_EQ(parsed->bitDepth, 8);
            EXPECT_EQ(parsed->colorType, row.spec.colorType);
            // Compared with the edited chunks, not the original file, so a split stream must come
            // back joined in order and without chunk headers.
            EXPECT_EQ(parsed->idat, IdatOf(chunks));
            const std::string palette = row.spec.colorType == PNG_COLOR_TYPE_PALETTE
                                            ? chunks[IndexOf(chunks, "PLTE")].data
                                            : "";
            EXPECT_EQ(parsed->palette, palette);
        }
    }

    PngFiles files;
};

TEST_F(ParsePngForPassThroughTest, TakesAncillaryChunksExactlyWhenLibpngReadsThemQuietly) {
    Check(AncillaryRows());
}

// Error handler for libharu that counts calls through the user pointer given to HPDF_New. It
// returns normally, so the failing library call returns too and its result can be checked.
void CountError(HPDF_STATUS, HPDF_STATUS, void* count) {
    ++*static_cast<int*>(count);
}

// The rows above agree with the library's own loader: it loads what is taken and reports an
// error for the rest.
TEST_F(ParsePngForPassThroughTest, AncillaryChunksTakenAreThoseTheLibraryLoads) {
    const std::string path = files.Path("ancillary.png");
    for (const ParseRow& row : AncillaryRows()) {
        SCOPED_TRACE(row.name);
        Chunks chunks = SplitChunks(files.Bytes(row.spec));
        row.editChunks(chunks);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the library opens the path. Opening it again for the next row truncates the
        // old content.
        std::ofstream(path, std::ios::binary) << JoinChunks(chunks);
        int errors = 0;
        // A new document for each row keeps an error from one row out of the next.
        HPDF_Doc doc = HPDF_New(CountError, &errors);
        // The image belongs to the document, so the result is reduced to a bool before HPDF_Free
        // releases both.
        const bool loaded = HPDF_LoadPngImageFromFile(doc, path.c_str()) != nullptr;
        HPDF_Free(doc);
        EXPECT_EQ(loaded, row.taken);
        // A refused file must report exactly one error, and a loaded one none, which also rules
        // out a load that succeeds after an error.
        EXPECT_EQ(errors, loaded ? 0 : 1);
    }
}

TEST_F(ParsePngForPassThroughTest, TakesEightBitGrayRgbAndPaletteImages) {
    Check(TakenRows());
}

TEST_F(ParsePngForPassThroughTest, RefusesWhatItDoesNotTakeOrCannotTrust) {
    Check(RefusedRows());
}

// Every prefix of a valid file is a truncated file.
TEST_F(ParsePngForPassThroughTest, RefusesEveryTruncation) {
    for (const PngSpec& spec : {kGray, kRgb, kPalette}) {
        const std::string file = files.Bytes(spec);
        // The complete file must be accepted first; otherwise refusing its prefixes would prove
        // nothing about truncation.
        ASSERT_TRUE(ParsePngForPassThrough(file).has_value());
        // Runs from the empty prefix to the file without its last byte, which cuts the IEND CRC.
        for (std::size_t size = 0; size < file.size(); ++size) {
            SCOPED_TRACE(size);
            EXPECT_FALSE(ParsePngForPassThrough(std::string_view(file).substr(0, size)));
        }
    }
}

// A single flipped bit anywhere in the chunks is caught by a CRC, a length or a type check.
TEST_F(ParsePngForPassThroughTest, RefusesEverySingleBitFlipInTheChunks) {
    // A palette image also brings PLTE under the test. The loop starts after the signature.
    const std::string file = files.Bytes(kPalette);
    for (std::size_t at = kSignature.size(); at < file.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            // Copied anew for each bit, so exactly one bit differs from the valid file.
            std::string damaged = file;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            SCOPED_TRACE(::testing::Message() << "byte " << at << " bit " << bit);
            EXPECT_FALSE(ParsePngForPassThrough(damaged));
        }
    }
}

// A file whose data was verified is parsed without its CRCs and libpng's header reading, to
// the same layout; every rule of the layout itself still holds.
TEST_F(ParsePngForPassThroughTest, AVerifiedFileSkipsOnlyTheChecksItsVerificationPassed) {
    for (const PngSpec& spec : {kGray, kRgb, kPalette}) {
        SCOPED_TRACE(spec.colorType);
        const std::string file = files.Bytes(spec);
        const std::optional<PngLayout> checked = ParsePngLayout(file);
        // Both layouts are parsed from the same buffer, once with the default checks and once as
        // Verified, so their fields can be compared directly.
        const std::optional<PngLayout> trusted = ParsePngLayout(file, PngTrust::Verified);
        ASSERT_TRUE(checked.has_value());
        ASSERT_TRUE(trusted.has_value());
        EXPECT_EQ(trusted->width, checked->width);
        EXPECT_EQ(trusted->height, checked->height);
        EXPECT_EQ(trusted->colorType, checked->colorType);
        EXPECT_EQ(trusted->palette, checked->palette);
        EXPECT_EQ(trusted->idat, checked->idat);
        EXPECT_EQ(trusted->idatSize, checked->idatSize);

        // A damaged CRC is the verification's to catch.
        std::string badCrc = file;
        // Searching from the end finds the real IEND type field even if the same four letters
        // occur in the compressed data. The 4 bytes before it are IEND's length, so iend - 5 is
        // the last byte of the preceding CRC.
        const std::size_t iend = badCrc.rfind("IEND");
        badCrc[iend - 5] = static_cast<char>(badCrc[iend - 5] ^ 1); // the last IDAT's CRC
        EXPECT_FALSE(ParsePngLayout(badCrc));
        EXPECT_TRUE(ParsePngLayout(badCrc, PngTrust::Verified));

        // Verified mode must still refuse each incomplete file, since running out of bytes breaks
        // the layout whether or not CRCs are compared.
        for (std::size_t size = 0; size < file.size(); ++size) {
            SCOPED_TRACE(size);
            EXPECT_FALSE(ParsePngLayout(std::string_view(file).substr(0, size), PngTrust::Verified));
        }
    }
}

} // namespace
} // namespace quorvane
