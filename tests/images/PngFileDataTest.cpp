// Pass-through image data read from its file while the document is saved: the bytes each
// image stream gets, whichever way the document is saved.

#include "fs/Files.h"
#include "images/DocumentFile.h"
#include "images/PngPassThrough.h"

#include "LimitedAllocator.h"
#include "support/PaperTempFolder.h"
#include "support/PngWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <hpdf.h>
#include <hpdf_objects.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::LimitedAlloc;
using testing::PaperTempFolder;
using testing::PlainFree;
using testing::PngSpec;

// The stream is a temporary, closed at the end of the statement, so the file is complete when a
// caller reads it back.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The casts to an unsigned byte come first, since a signed char of 0x80 or more would set all the
// higher bits. Bytes 00 01 00 02 give 65538.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])};
}

// A PNG chunk is its length, type, data and CRC. The length counts the data alone, while the CRC
// covers type and data.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    // Most significant byte first: 300 is written as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>((data.size() >> shift) & 0xFF);
    }
    chunk += type + data;
    const std::string typed = type + data;
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>((crc >> shift) & 0xFF);
    }
    return chunk;
}

// The PNG file with its image data cut into IDAT chunks of the sizes given in turn (the last
// size repeated), and that data.
struct Rechunked {
    std::string file;
    std::string idat;
};

// Takes the file apart and puts it together again with new IDAT borders; the other chunks keep
// their order and their place before or after the image data. The sizes must not be empty, and the
// last must not be 0, or the second loop would not advance.
Rechunked RechunkIdat(const std::string& png, const std::vector<std::size_t>& sizes) {
    constexpr std::size_t kSignature = 8;
    std::string before;
    std::string after;
    Rechunked out;
    // Twelve bytes are the smallest chunk, so a shorter rest is not read as one.
    for (std::size_t at = kSignature; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string whole = png.substr(at, 12 + length);
        // The old IDAT headers and CRCs are dropped and their data joined. As long as that data is
        // empty, another chunk belongs before it; afterwards it belongs behind it.
        if (type == "IDAT") {
            out.idat += png.substr(at + 8, length);
        } else {
            (out.idat.empty() ? before : after) += whole;
        }
        at += 12 + length;
    }
    out.file = png.substr(0, kSignature) + before;
    std::size_t next = 0;
    for (std::size_t at = 0; at < out.idat.size(); ++next) {
        // With sizes 1, 1, 1, 7 and 8192 the fifth chunk and those after it get 8192 bytes, and
        // substr shortens the last one to what is left.
        const std::size_t size = sizes[std::min(next, sizes.size() - 1)];
        out.file += Chunk("IDAT", out.idat.substr(at, size));
        at += size;
    }
    out.file += after;
    return out;
}

void RecordError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* log) {
    static_cast<LibraryErrorLog*>(log)->Report(errorNo, detailNo);
}

// One page holding every image, as the composer's documents are set up.
class Paper {
public:
    Paper() : doc(HPDF_NewEx(RecordError, LimitedAlloc, PlainFree, 0, &errors)) {
        HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
        page = HPDF_AddPage(doc);
    }
    ~Paper() { HPDF_Free(doc); }
    Paper(const Paper&) = delete;
    Paper& operator=(const Paper&) = delete;

    // Returns null and draws nothing when the loader refuses the file. An image that was drawn
    // still needs its file unchanged at path until the document has been saved.
    HPDF_Image Draw(const std::string& path) {
        image = LoadPngPassThrough(doc, path);
        if (image) {
            HPDF_Page_DrawImage(page, image, 10, 10, 100, 100);
        }
        return image;
    }

    // Saved through the program's own output into a file at path.
    bool SaveThroughOutput(const std::string& path, std::string& reason) {
        // The descriptor is opened and closed here; WriteDocumentFile just writes to it. O_TRUNC
        // clears what an earlier save left at the same path.
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool saved = WriteDocumentFile(doc, descriptor, errors, reason);
        close(descriptor);
        return saved;
    }

    // Declared before doc, so that it exists when the constructor hands its address to the library
    // and outlives the HPDF_Free in the destructor.
    LibraryErrorLog errors;
    HPDF_Doc doc;
    HPDF_Page page;
    HPDF_Image image = nullptr; // the last one drawn
};

// The bytes of the stream of object id in a saved libHaru PDF.
std::string StreamData(const std::string& pdf, HPDF_UINT32 id) {
    // The newline in front keeps id 5 from matching inside "15 0 obj".
    const std::size_t object = pdf.find("\n" + std::to_string(id) + " 0 obj");
    if (object == std::string::npos) {
        return "";
    }
    // Eight is the length of the keyword with its line end, so data is the first byte of the
    // stream.
    const std::size_t data = pdf.find("stream\r\n", object) + 8;
    const std::size_t end = pdf.find("\nendstream", data);
    // The data may hold "\nendstream" itself; the one that ends it is followed by endobj.
    std::size_t last = end;
    // Eighteen is the length of the compared text. A match inside the image data fails the
    // comparison and the search goes on one byte further.
    while (last != std::string::npos && pdf.compare(last, 18, "\nendstream\nendobj\n") != 0) {
        last = pdf.find("\nendstream", last + 1);
    }
    return last == std::string::npos ? "" : pdf.substr(data, last - data);
}

// libHaru keeps flags for the kind of object in the high byte of obj_id; the number written to the
// PDF is in the lower 24 bits.
HPDF_UINT32 ObjectId(HPDF_Image image) {
    return image->header.obj_id & 0x00FFFFFF;
}

// Noise compresses badly: with no compression the image data is as large as its rows.
std::uint32_t Noise(std::uint32_t x, std::uint32_t y, int channel) {
    // Unsigned arithmetic wraps, so the same pixel gives the same value in each run. The top byte
    // of the last product is the sample, from 0 to 255.
    std::uint32_t v = x * 2654435761u ^ (y + 1) * 40503u ^ static_cast<std::uint32_t>(channel);
    v ^= v >> 13;
    return (v * 2246822519u >> 24) & 0xFF;
}

class PngFileDataTest : public ::testing::Test {
protected:
    // Writes the image as a PNG, cuts its IDAT data into the wanted chunks and writes that as the
    // file to load. idat receives the joined data, which is what the PDF stream must hold.
    std::string Image(const std::string& name, const PngSpec& spec,
                      const std::vector<std::size_t>& chunkSizes, std::string& idat) {
        const std::string plain = folder.Path(name + "-plain.png");
        // A fatal assertion can't be used in a function that returns a value, so a failed write is
        // recorded and the test goes on.
        EXPECT_TRUE(testing::WritePng(plain, spec, [&](std::uint32_t x, std::uint32_t y, int c) {
            const std::uint32_t sample = Noise(x, y, c);
            // Palette samples are indexes and must stay below the number of entries.
            return spec.colorType == PNG_COLOR_TYPE_PALETTE
                       ? sample %
                             static_cast<std::uint32_t>(testing::PngPaletteEntries(spec.bitDepth))
                       : sample;
        }));
        const Rechunked rechunked = RechunkIdat(ReadFileBytes(plain), chunkSizes);
        const std::string path = folder.Path(name + ".png");
        WriteBytes(path, rechunked.file);
        idat = rechunked.idat;
        return path;
    }

    PaperTempFolder folder;
};

// Chunk layouts against the 64 KiB block of the library's own save and the 1 MiB block of the
// program's output: tiny chunks, chunks across blocks, one chunk larger than a block.
TEST_F(PngFileDataTest, EveryImageStreamHoldsItsIdatDataWhicheverWayItIsSaved) {
    struct Row {
        std::string name;
        PngSpec spec;
        std::vector<std::size_t> chunkSizes;
    };
    // A size of 1u << 30 exceeds the data, so it makes one chunk of all that is left. 65535 and
    // 65537 lie on either side of 64 KiB, so chunk borders drift against the block borders; (1u <<
    // 20) + 5000 passes the 1 MiB block by 5000 bytes. Compression level 0 keeps the data large
    // enough for these layouts.
    const std::vector<Row> rows = {
        {"one chunk", {.width = 40, .height = 30, .compressionLevel = 6}, {1u << 30}},
        {"single bytes then pieces",
         {.width = 300, .height = 200, .compressionLevel = 0},
         {1, 1, 1, 7, 8192}},
        {"pieces across blocks",
         {.width = 700, .height = 700, .compressionLevel = 0},
         {65535, 65537, 100000}},
        {"a chunk larger than a block",
         {.width = 900, .height = 900, .compressionLevel = 0},
         {3, (1u << 20) + 5000, 1u << 30}},
    };
    Paper paper;
    std::vector<std::pair<HPDF_Image, std::string>> drawn;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string idat;
        const std::string path =
            Image(std::to_string(drawn.size()), row.spec, row.chunkSizes, idat);
        // All images go into one document under file names of their own, because their data is
        // read by the two saves after the loop.
        HPDF_Image image = paper.Draw(path);
        ASSERT_NE(image, nullptr);
        drawn.emplace_back(image, idat);
    }
    std::string reason;
    ::testing::internal::CaptureStdout();
    // The library's error lines go to standard output, so one capture around both saves shows that
    // neither reported anything.
    const bool saved = paper.SaveThroughOutput(folder.Path("output.pdf"), reason);
    ASSERT_EQ(HPDF_SaveToFile(paper.doc, folder.Path("library.pdf").c_str()), HPDF_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(saved) << reason;
    const std::string output = ReadFileBytes(folder.Path("output.pdf"));
    const std::string library = ReadFileBytes(folder.Path("library.pdf"));
    // Compared as a bool, so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(output == library) << "the two saves differ";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_TRUE(StreamData(output, ObjectId(drawn[i].first)) == drawn[i].second);
        EXPECT_TRUE(StreamData(library, ObjectId(drawn[i].first)) == drawn[i].second);
    }
}

TEST_F(PngFileDataTest, AFileChangedBeforeTheSaveFailsItWithTheImagesLine) {
    struct Row {
        std::string name;
        std::function<void(const std::string& path)> change;
        std::string line;
        std::string reasonPart;
    };
    const std::vector<Row> rows = {
        {"rewritten with other bytes",
         [](const std::string& path) {
             testing::WritePng(path, {50, 50}, Noise);
         },
         "ERROR: error_no=103B, detail_no=0\n", "changed after it was read"},
        {"cut short", [](const std::string& path) { truncate(path.c_str(), 100); },
         "ERROR: error_no=103B, detail_no=0\n", "changed after it was read"},
        {"touched",
         [](const std::string& path) {
             // The access time is left alone and the modification time set to 12345 seconds after
             // the epoch. Content and size stay the same, so the time alone must be enough to
             // refuse the file.
             const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         "ERROR: error_no=103B, detail_no=0\n", "changed after it was read"},
        {"replaced by a copy with the same time",
         [](const std::string& path) {
             struct stat info {};
             stat(path.c_str(), &info);
             // The copy has the same bytes, size and modification time, and the rename puts it at
             // the old path. It is still another file, and the save must notice.
             const std::string copy = path + ".new";
             WriteBytes(copy, ReadFileBytes(path));
             const timespec times[2] = {info.st_atim, info.st_mtim};
             utimensat(AT_FDCWD, copy.c_str(), times, 0);
             std::rename(copy.c_str(), path.c_str());
         },
         "ERROR: error_no=103B, detail_no=0\n", "changed after it was read"},
        {"removed", [](const std::string& path) { unlink(path.c_str()); },
         "ERROR: error_no=1017, detail_no=2\n", "No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string idat;
        // Each row starts from a new image and a new document, since the change spoils the one and
        // the failed saves have used the other.
        const std::string path = Image("changed", {.width = 30, .height = 20}, {100}, idat);
        Paper paper;
        ASSERT_NE(paper.Draw(path), nullptr);
        // The change comes after the image was loaded and before the first save, the span in which
        // the file has to stay as it was.
        row.change(path);
        const std::string output = folder.Path("output.pdf");
        std::string reason;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(paper.SaveThroughOutput(output, reason));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.line);
        EXPECT_NE(reason.find(path), std::string::npos) << reason;
        EXPECT_NE(reason.find(row.reasonPart), std::string::npos) << reason;
        // The document's error was taken: the library goes on working.
        EXPECT_EQ(HPDF_GetError(paper.doc), HPDF_OK);
        ::testing::internal::CaptureStdout();
        // The error was cleared but the file is still wrong, so the library's own save must fail
        // too and print the same line.
        EXPECT_NE(HPDF_SaveToFile(paper.doc, folder.Path("library.pdf").c_str()), HPDF_OK);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.line);
        // The row that unlinked the file has nothing left to remove; remove then returns false and
        // does not throw.
        std::filesystem::remove(path);
    }
}

// Every allocation of the save fails once in turn: each such save fails with one error line and
// a reason, writes nothing that could pass for a paper, and the next one succeeds. A palette
// image's colour space is made during the save, so its allocations are among them.
TEST_F(PngFileDataTest, AFailedAllocationFailsTheSaveOnce) {
    for (const PngSpec& spec :
         {PngSpec{.width = 30, .height = 20},
          PngSpec{.width = 30, .height = 20, .colorType = PNG_COLOR_TYPE_PALETTE}}) {
        SCOPED_TRACE("colour type " + std::to_string(spec.colorType));
        std::string idat;
        const std::string path = Image("image", spec, {100}, idat);
        Paper paper;
        ASSERT_NE(paper.Draw(path), nullptr);
        const std::string output = folder.Path("output.pdf");
        int failures = 0;
        // Budget 0 fails the first allocation, budget 1 the second, and so on, until the save
        // needs no more than it is allowed. The same document is used throughout, so each attempt
        // also follows the failed ones before it.
        for (long budget = 0;; ++budget) {
            SCOPED_TRACE("allocations allowed: " + std::to_string(budget));
            // Ends the loop if the save goes on failing however much it may allocate.
            ASSERT_LT(budget, 1000);
            std::string reason;
            // The log keeps counting over all attempts, so one new error is measured against the
            // count before this save.
            const std::size_t errorsBefore = paper.errors.Count();
            ::testing::internal::CaptureStdout();
            testing::allocationsLeft = budget;
            const bool saved = paper.SaveThroughOutput(output, reason);
            // The limit is lifted at once, so it covers nothing but the save itself.
            testing::allocationsLeft = -1;
            const std::string lines = ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(HPDF_GetError(paper.doc), HPDF_OK);
            if (saved) {
                EXPECT_EQ(lines, "");
                const std::string pdf = ReadFileBytes(output);
                // Searching backwards from position 0 can match there alone, which makes this a
                // test for the prefix.
                EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
                EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
                // The image data must be whole even though earlier attempts may have stopped in
                // the middle of it.
                EXPECT_EQ(StreamData(pdf, ObjectId(paper.image)), idat);
                break;
            }
            ++failures;
            EXPECT_EQ(lines, "ERROR: error_no=1015, detail_no=0\n");
            EXPECT_EQ(paper.errors.Count(), errorsBefore + 1);
            EXPECT_FALSE(reason.empty());
        }
        // Without a failure the limit would not have reached the save, and the loop would have
        // shown nothing.
        EXPECT_GT(failures, 0);
    }
}

} // namespace
} // namespace quorvane
