/*
 * Drives PaperImages against real files and a libharu document, and checks what a failing file
 * costs and what drawing a file again costs. The fixture writes good, damaged and special files
 * into a temporary folder; each test then builds a document, a PaperImages over it and a list of
 * failures. Library errors reach a LibraryErrorLog through the document's error callback, and the
 * loader gets the same log. Results are judged from outside: captured standard output, the failure
 * list, the returned handles, the bytes of the saved PDF and the bytes allocated. The log has to
 * outlive the document, and the loader is used while the document is still open.
 */
#include "images/PaperImages.h"

#include "fs/Files.h"
#include "images/PassThroughImage.h"
#include "images/PngDecoder.h"
#include "images/PngPassThrough.h"
#include "images/RawImageEmbedding.h"

#include "LimitedAllocator.h"
#include "support/PaperTempFolder.h"
#include "PngFixtures.h"

#include <gtest/gtest.h>
#include <hpdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::FixtureSpec;
using testing::PaperTempFolder;

// libharu hands back as the last argument the pointer given to HPDF_New, so that pointer has to be
// a LibraryErrorLog that lives as long as the document.
void RecordInto(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* log) {
    static_cast<LibraryErrorLog*>(log)->Report(errorNo, detailNo);
}

// A document whose library errors go to the log, as the composer's do.
struct Paper {
    Paper() : doc(HPDF_New(RecordInto, &log)) { HPDF_SetCompressionMode(doc, HPDF_COMP_ALL); }
    // Also runs with a null doc, after a test has taken the document out and handed it to
    // SaveDrawn, which frees it.
    ~Paper() { HPDF_Free(doc); }
    // A copy would free the same document twice, and its errors would still go to the first
    // object's log.
    Paper(const Paper&) = delete;
    Paper& operator=(const Paper&) = delete;

    // Declared before doc because members are built in this order and the address of the log goes
    // into HPDF_New.
    LibraryErrorLog log;
    HPDF_Doc doc;
};

// Holds one file for each outcome: an ordinary RGB image, one that is interlaced with alpha, a
// FIFO and a file that merely starts like a PNG.
class PaperImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::WriteFixture(good, FixtureSpec(PNG_COLOR_TYPE_RGB, 8, false, false)));
        ASSERT_TRUE(testing::WriteFixture(interlacedAlpha,
                                          FixtureSpec(PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false)));
        // A plain open of a FIFO for reading waits for a writer, and here none comes, so a loader
        // that opened it that way would hang.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The eight signature bytes are right and the rest is no chunk, so a check of the
        // signature alone would accept this file.
        std::ofstream(corrupt, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    }

    // Comes first because the paths below are initialised from it, in the order of declaration.
    PaperTempFolder folder;
    const std::string good = folder.Path("good.png");
    const std::string interlacedAlpha = folder.Path("interlaced-alpha.png");
    const std::string fifo = folder.Path("fifo.png");
    const std::string corrupt = folder.Path("corrupt.png");
};

// Loads the rows one after another through the same PaperImages, so a failure that spoiled the
// document or the loader would show in the rows after it. The two images that load stand last,
// behind the five failures.
TEST_F(PaperImagesTest, EachFailureCostsItsLineAndOnlyItsFile) {
    struct Row {
        std::string name;
        std::string path;
        std::string line; // printed on standard output; empty for a loaded image
    };
    const std::vector<Row> rows = {
        {"missing", folder.Path("missing.png"), "ERROR: error_no=1017, detail_no=2\n"},
        {"below a file", good + "/x.png", "ERROR: error_no=1017, detail_no=20\n"},
        {"a FIFO", fifo, "ERROR: error_no=103B, detail_no=0\n"},
        {"a folder", folder.path, "ERROR: error_no=103B, detail_no=0\n"},
        {"not a PNG", corrupt, "ERROR: error_no=103B, detail_no=0\n"},
        {"interlaced with alpha", interlacedAlpha, ""},
        {"plain", good, ""},
    };
    // Each loader gets a new document, log and failure list, so the second round owes nothing to
    // the first.
    for (ImageLoader loader : {ImageLoader::PassThrough, ImageLoader::Library}) {
        Paper paper;
        std::vector<std::string> failures;
        PaperImages images(paper.doc, loader, false, paper.log, failures);
        std::vector<std::string> expectedFailures;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name + (loader == ImageLoader::Library ? ", decoder alone" : ""));
            const auto start = std::chrono::steady_clock::now();
            ::testing::internal::CaptureStdout();
            HPDF_Image image = images.Load(row.path);
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.line);
            // A generous bound that catches a loader waiting on the FIFO for a while; it is
            // applied to every row because no row has reason to wait.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
            EXPECT_EQ(image == nullptr, !row.line.empty());
            if (!row.line.empty()) {
                expectedFailures.push_back(row.path);
            }
            // The whole list is compared after each row, which also catches a path recorded twice,
            // out of order or for an image that loaded.
            EXPECT_EQ(failures, expectedFailures);
            // libharu keeps an error in the document until it is reset, so a failed image must not
            // leave one behind for later calls.
            EXPECT_EQ(HPDF_GetError(paper.doc), HPDF_OK);
        }
    }
}

TEST_F(PaperImagesTest, AnImageTooLargeToDecodeIsReportedAsAFailedAllocation) {
    // 20000 x 4000 RGBA: 320 MB of samples and alpha, above the decoder's limit.
    testing::PngSpec spec;
    spec.width = 20000;
    spec.height = 4000;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Light compression keeps the writing quick, and since each sample is zero the file still
    // stays small despite its dimensions.
    spec.compressionLevel = 1;
    const std::string large = folder.Path("large.png");
    ASSERT_TRUE(
        testing::WritePng(large, spec, [](std::uint32_t, std::uint32_t, int) { return 0u; }));
    Paper paper;
    std::vector<std::string> failures;
    PaperImages images(paper.doc, ImageLoader::PassThrough, false, paper.log, failures);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(images.Load(large), nullptr);
    // The number differs from the 103B of a damaged file: the size is reported as a memory
    // failure, not as a fault in the file.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: error_no=1015, detail_no=0\n");
    EXPECT_EQ(failures, std::vector<std::string>{large});
    // The same loader and document still take an ordinary image after the refusal.
    EXPECT_NE(images.Load(good), nullptr);
}

// Counts matches that do not overlap, since the search goes on behind each match: "aa" occurs
// twice in "aaaa", at 0 and at 2. The part must not be empty, or the position would not advance.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Without sharing every draw embeds the file again, an unchanged one without reading it again;
// a file changed in between is read anew.
TEST_F(PaperImagesTest, AFileDrawnAgainIsEmbeddedAgainAndReadAgainOnlyWhenChanged) {
    const std::string path = folder.Path("again.png");
    ASSERT_TRUE(testing::WriteFixture(path, FixtureSpec(PNG_COLOR_TYPE_GRAY, 8, false, false)));
    // Supplies the compressed image data that the saved PDF is expected to contain unchanged.
    const std::optional<PngImageData> before = ParsePngForPassThrough(ReadFileBytes(path));
    ASSERT_TRUE(before.has_value());
    Paper paper;
    std::vector<std::string> failures;
    PaperImages images(paper.doc, ImageLoader::PassThrough, false, paper.log, failures);
    HPDF_Image first = images.Load(path);
    HPDF_Image again = images.Load(good); // another file between the two draws
    HPDF_Image second = images.Load(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The second image must carry the identity of the file as it now stands on disk, which ties
    // the embedded data to this state of the file.
    const FileIdentity identity = StatFile(path).identity;
    ASSERT_NE(PassThroughImageFile(second), nullptr);
    EXPECT_EQ(*PassThroughImageFile(second), identity);

    HPDF_Page page = HPDF_AddPage(paper.doc);
    for (HPDF_Image image : {first, again, second}) {
        HPDF_Page_DrawImage(page, image, 10, 10, 20, 20);
    }
    const std::string pdfPath = folder.Path("again.pdf");
    ASSERT_EQ(HPDF_SaveToFile(paper.doc, pdfPath.c_str()), HPDF_OK);
    // With the stream keywords on both sides, a match is one complete stream holding exactly this
    // data. Two are expected, one for each draw of the path; the other file's data does not match.
    EXPECT_EQ(Occurrences(ReadFileBytes(pdfPath), "stream\r\n" + before->idat + "\nendstream"),
              2u);

    // Rewritten with other data (and so another size): read again.
    ASSERT_TRUE(testing::WriteFixture(path, FixtureSpec(PNG_COLOR_TYPE_GRAY, 8, false, false,
                                                        40, 3)));
    const FileIdentity changed = StatFile(path).identity;
    // If the rewrite left the identity unchanged, the checks below could not tell a new read from
    // a reused one.
    ASSERT_NE(changed, identity);
    HPDF_Image third = images.Load(path);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(PassThroughImageFile(third), nullptr);
    EXPECT_EQ(*PassThroughImageFile(third), changed);
    EXPECT_TRUE(failures.empty());
}

// Draws the images on a page of doc, saves it to path and frees it; the file's bytes.
std::string SaveDrawn(HPDF_Doc doc, const std::vector<HPDF_Image>& drawn, const std::string& path) {
    HPDF_Page page = HPDF_AddPage(doc);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Images are 20 points wide and start 30 apart, at 10, 40, 70 and so on, so they do not
        // overlap.
        HPDF_Page_DrawImage(page, drawn[i], 10.0f + 30.0f * static_cast<float>(i), 10, 20, 20);
    }
    // An EXPECT because gtest's ASSERT macros need a function returning void; the document is also
    // freed when saving fails.
    EXPECT_EQ(HPDF_SaveToFile(doc, path.c_str()), HPDF_OK);
    // The image handles belong to the document and are invalid from here on; the caller must not
    // free the document again.
    HPDF_Free(doc);
    return ReadFileBytes(path);
}

// A file only the decoder reads (interlaced, with alpha) is decoded once per document: later
// draws allocate no copy of its samples, yet every draw is still its own pair of image objects
// (the image and its mask), written byte for byte as when each draw embedded its own decode.
TEST_F(PaperImagesTest, ADecodedFileDrawnAgainIsHeldOnceAndWrittenAsBefore) {
    // 200 x 150 RGB with alpha: 120,000 bytes of samples and alpha in the document.
    const std::string decoded = folder.Path("decoded.png");
    ASSERT_TRUE(testing::WriteFixture(
        decoded, FixtureSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, 200, 150)));
    // Colour samples alone, 90,000 bytes. The 30,000 alpha bytes are left out, so the first draw
    // exceeds this figure clearly.
    constexpr std::size_t kSampleBytes = 200 * 150 * 3;
    const std::vector<std::string> draws = {decoded, good, decoded, decoded};

    // Each draw embedding a decode of its own.
    Paper reference;
    std::vector<HPDF_Image> referenceDrawn;
    for (const std::string& path : draws) {
        if (path == decoded) {
            const PngDecodeResult result = DecodePngBytes(ReadFileBytes(path));
            ASSERT_EQ(result.status, PngDecodeStatus::Decoded);
            referenceDrawn.push_back(EmbedDecodedPng(reference.doc, result.image));
        } else {
            referenceDrawn.push_back(LoadPngPassThrough(reference.doc, path));
        }
        ASSERT_NE(referenceDrawn.back(), nullptr);
    }
    // Leaves null in reference, so that its destructor does not free the document a second time
    // after SaveDrawn.
    const std::string expected =
        SaveDrawn(std::exchange(reference.doc, nullptr), referenceDrawn, folder.Path("ref.pdf"));

    LibraryErrorLog log;
    // A pool size of 0 makes libharu request each block from the given allocator, so the byte
    // counter can be read around a single Load.
    HPDF_Doc doc = HPDF_NewEx(RecordInto, testing::LimitedAlloc, testing::PlainFree, 0, &log);
    ASSERT_NE(doc, nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    std::vector<std::string> failures;
    std::vector<HPDF_Image> drawn;
    {
        // The inner block ends the loader's life before the document is saved, so the images must
        // not depend on it by then.
        PaperImages images(doc, ImageLoader::PassThrough, false, log, failures);
        for (const std::string& path : draws) {
            SCOPED_TRACE(path + ", draw " + std::to_string(drawn.size()));
            const std::size_t before = testing::bytesAllocated;
            drawn.push_back(images.Load(path));
            ASSERT_NE(drawn.back(), nullptr);
            const std::size_t allocated = testing::bytesAllocated - before;
            if (path == decoded) {
                // The size already includes this draw. Draw one gives size 1 and must allocate
                // more than 90,000 bytes; the later draws of the file come at sizes 3 and 4 and
                // must stay at or below that.
                EXPECT_EQ(allocated > kSampleBytes, drawn.size() == 1) << allocated;
            }
        }
    }
    EXPECT_NE(drawn[0], drawn[2]);
    EXPECT_NE(drawn[2], drawn[3]);
    const std::string written = SaveDrawn(doc, drawn, folder.Path("decoded.pdf"));
    // One mask reference for each of the three draws of the decoded file; the plain RGB image has
    // none.
    EXPECT_EQ(Occurrences(written, "/SMask"), 3u);
    EXPECT_EQ(written.size(), expected.size());
    // Compared as a bool so that a mismatch does not print two whole PDFs; the size check above
    // gives the first hint.
    EXPECT_TRUE(written == expected);
    EXPECT_TRUE(failures.empty());
}

} // namespace
} // namespace quorvane
