// The drawing pass with image verification: a pass-through file whose image data is damaged
// behind valid CRCs is refused like any unloadable image, and a FIFO costs no wait.
#include "PaperFixture.h"
#include "support/CraftedPng.h"

#include "layout/DrawnImages.h"
#include "layout/PaperStyle.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace quorvane {
namespace {

using namespace quorvane::testing;

// Four nonzero heights, 140 points in total, shared by the tests below so that a question has
// something in each of its sections.
const SectionHeights kHeights{50.0f, 20.0f, 40.0f, 30.0f};

class ImageVerificationDrawingTest : public PaperTest {
protected:
    // An answer image of kAnswerPixels x 20 pixels with its IDAT data made by makeIdat from the
    // image's correct decoded rows; every chunk's CRC is right.
    std::string AnswerImage(const std::function<std::string(const std::string&)>& makeIdat) {
        // Colour type 2 is RGB at three bytes a pixel, which the row arithmetic in the tests
        // relies on. The size must be set before the rows are made, because CraftedRows works from
        // this header.
        CraftedPng png{.width = kAnswerPixels, .height = 20, .colorType = 2, .idat = {}};
        png.idat = {makeIdat(CraftedRows(png))};
        const std::string path = folder.Path("answer-crafted.png");
        // The path is the same on every call, so a new image replaces the last one. The temporary
        // stream closes at the end of the statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << CraftedPngFile(png);
        return path;
    }
};

TEST_F(ImageVerificationDrawingTest, DamagedImageDataCostsOneLineAndThatImageOnly) {
    struct Row {
        std::string name;
        std::function<std::string(const std::string&)> makeIdat;
    };
    const std::vector<Row> rows = {
        {"row filter type 5",
         [](const std::string& r) {
             std::string rows = r;
             // A decoded row is one filter byte and then kAnswerPixels * 3 colour bytes, so this
             // index is the filter byte of the fourth row. PNG defines filters 0 to 4; the deflate
             // stream around the bad value stays valid.
             rows[3 * (1 + kAnswerPixels * 3)] = 5;
             return ZlibStream(rows);
         }},
        {"deflate stream cut short",
         [](const std::string& r) {
             const std::string z = ZlibStream(r);
             // A zlib stream ends in a four-byte Adler-32 checksum, so cutting eight bytes removes
             // that and the last four bytes of compressed data.
             return z.substr(0, z.size() - 8);
         }},
        {"bits flipped in the deflate data",
         [](const std::string& r) {
             std::string z = ZlibStream(r);
             // Flips two bits in the middle and keeps the length, leaving the zlib header and the
             // stored checksum as they were.
             z[z.size() / 2] = static_cast<char>(z[z.size() / 2] ^ 0x24);
             return z;
         }},
        {"too little image data",
         [](const std::string& r) { return ZlibStream(r.substr(0, r.size() / 2)); }},
    };
    // The last case is a complete stream with a matching checksum that inflates to 10 of the 20
    // rows, so only a check of the decoded size can tell.
    for (const Row& row : rows) {
        for (ImageLoader loader : {ImageLoader::PassThrough, ImageLoader::Library}) {
            SCOPED_TRACE(row.name + ", " + LoaderName(loader));
            ExpectOnlyTheAnswerImageRefused(loader, AnswerImage(row.makeIdat));
        }
    }
}

// Data after the end of the deflate stream would go into the PDF's image stream unchanged.
TEST_F(ImageVerificationDrawingTest, BytesAfterTheStreamAreRefusedByThePassThroughLoader) {
    const std::string damaged =
        AnswerImage([](const std::string& r) { return ZlibStream(r) + "stray"; });
    // No loader is set here, so this runs with the composer's default one.
    ExamPaperComposer composer;
    ExamList list;
    list.push_back(Question(kHeights));
    list[0]->answerImagePath = damaged;
    EXPECT_EQ(DrawCapturingOutput(composer, list), "ERROR: error_no=103B, detail_no=0\n");
    EXPECT_EQ(composer.FailedImages(), std::vector<std::string>{damaged});
}

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here: a
// loader that simply opened it would hang the test.
TEST_F(ImageVerificationDrawingTest, FifoInPlaceOfAnImageIsRefusedWithoutWaiting) {
    const std::string fifo = folder.Path("fifo.png");
    // Without the FIFO the path would just be a missing file, which also counts as a failed image,
    // and the test would prove nothing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (ImageLoader loader : {ImageLoader::PassThrough, ImageLoader::Library}) {
        for (bool share : {false, true}) {
            SCOPED_TRACE(std::string(LoaderName(loader)) + (share ? ", shared" : ""));
            ExamPaperComposer composer;
            composer.imageLoader = loader;
            composer.shareImages = share;
            ExamList list;
            list.push_back(Question(kHeights));
            list[0]->explainImagePath = fifo;
            EXPECT_EQ(DrawCapturingOutput(composer, list), "ERROR: error_no=103B, detail_no=0\n");
            EXPECT_EQ(composer.FailedImages(), std::vector<std::string>{fifo});
        }
    }
}

// The list the helper thread works from is the drawing pass's own order: with every file
// missing, the failures name each load in turn.
TEST_F(ImageVerificationDrawingTest, DrawnImagePathsFollowTheDrawingPass) {
    // An image that loads never reaches FailedImages, so the side mark's file has to be missing
    // too for its loads to be compared.
    std::filesystem::remove(sideMarkPath);
    for (const auto& [answers, explanations] :
         {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "answers " << answers << ", explanations " << explanations);
        ExamList list;
        for (int i = 0; i < 7; ++i) {
            list.push_back(Question(kHeights, i % 3 == 0 ? 1 + i : 0, 30));
            // Names differ by question and by kind of image, so two loads in the wrong order show
            // up as a mismatch.
            const std::string name = folder.Path("missing-" + std::to_string(i));
            list.back()->textImagePath = name + "-text.png";
            list.back()->examImagePath = name + "-exam.png";
            list.back()->objectiveImagePath = i == 4 ? "" : name + "-objective.png";
            list.back()->answerImagePath = name + "-answer.png";
            list.back()->explainImagePath = name + "-explain.png";
        }
        // A null entry must be passed over both by the drawing pass and by DrawnBlocks.
        list.push_back(nullptr);
        ExamPaperComposer composer;
        DrawCapturingOutput(composer, list, answers, explanations);
        // The two flags are not passed here, so the list must already carry the layout that the
        // drawing call above left in it.
        const std::vector<std::string> drawn =
            DrawnImagePaths(DrawnBlocks(list, TeacherPaper()), TeacherPaper(),
                            GetProgramAppFolder() + kSideMarkFile);
        EXPECT_EQ(drawn, composer.FailedImages());
        // Guards against two short lists that agree: more than 14 paths are expected even with
        // answers and explanations both off.
        EXPECT_GT(drawn.size(), 7u * 2);
        composer.FreeDocument();
    }
}

// Verification and its cache change nothing in a paper of sound images.
TEST_F(ImageVerificationDrawingTest, SoundPaperIsTheSameVerifiedOrNotWithTheCacheColdOrWarm) {
    auto compose = [this](bool verify, const std::string& cacheFile) {
        ExamPaperComposer composer;
        composer.verifyImages = verify;
        composer.verificationCacheFile = cacheFile;
        ExamList list;
        for (int i = 0; i < 5; ++i) {
            list.push_back(Question(kHeights, i == 2 ? 3 : 0, 30));
        }
        EXPECT_EQ(DrawCapturingOutput(composer, list), "");
        // Papers lacking the same image would still compare equal, so a refused image has to fail
        // here.
        EXPECT_TRUE(composer.FailedImages().empty());
        const std::string path = folder.Path("paper.pdf");
        EXPECT_TRUE(composer.SaveDocument(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string cache = folder.Path("cache/verified-png");
    const std::string unverified = compose(false, "");
    const std::string uncached = compose(true, "");
    const std::string cold = compose(true, cache);
    // If the cold run left no cache file, the next run would be cold again and the warm case would
    // go untested.
    ASSERT_TRUE(std::filesystem::exists(cache));
    const std::string warm = compose(true, cache);
    EXPECT_FALSE(unverified.empty());
    EXPECT_EQ(uncached, unverified);
    EXPECT_EQ(cold, unverified);
    EXPECT_EQ(warm, unverified);
}

} // namespace
} // namespace quorvane
