// The decoding loader draws what the library's own PNG loader drew, for every kind of file
// that loader handled: both pages rendered by poppler are compared pixel for pixel.
#include "support/PaperTempFolder.h"
#include "PngFixtures.h"
#include "images/PaperImages.h"

#include <gtest/gtest.h>
#include <hpdf.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::FixtureSpec;
using testing::PaperTempFolder;
using testing::PngFixture;

constexpr HPDF_REAL kPageSize = 600; // points, width and height
// Cells of 100 points on a page of 600 give six rows of six, room for 36 images. At five points a
// pixel an image may be 20 pixels wide or high before it leaves its cell; the widest size spelled
// out below, 17, takes 85 points.
constexpr HPDF_REAL kCellSize = 100; // points
constexpr HPDF_REAL kDrawScale = 5;  // points per image pixel
constexpr int kCellsPerRow = 6;

// The kinds the library's loader drew correctly: not interlaced (refused), not 16 bits
// (half the data missing), no colour key (crash, or ignored), no palette tRNS below 8 bits
// (mask rows misread).
std::vector<PngFixture> OldLoaderKinds() {
    return {
        {"gray1", FixtureSpec(PNG_COLOR_TYPE_GRAY, 1, false, false)},
        {"gray2", FixtureSpec(PNG_COLOR_TYPE_GRAY, 2, false, false)},
        {"gray4", FixtureSpec(PNG_COLOR_TYPE_GRAY, 4, false, false)},
        {"gray8", FixtureSpec(PNG_COLOR_TYPE_GRAY, 8, false, false)},
        {"rgb8", FixtureSpec(PNG_COLOR_TYPE_RGB, 8, false, false)},
        {"palette1", FixtureSpec(PNG_COLOR_TYPE_PALETTE, 1, false, false)},
        {"palette2", FixtureSpec(PNG_COLOR_TYPE_PALETTE, 2, false, false)},
        {"palette4", FixtureSpec(PNG_COLOR_TYPE_PALETTE, 4, false, false)},
        {"palette8", FixtureSpec(PNG_COLOR_TYPE_PALETTE, 8, false, false)},
        {"palette8-trns", FixtureSpec(PNG_COLOR_TYPE_PALETTE, 8, false, true)},
        {"gray-alpha8", FixtureSpec(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false)},
        {"rgba8", FixtureSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false)},
        {"rgba8-1x1", FixtureSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 1, 1)},
        {"gray1-1x9", FixtureSpec(PNG_COLOR_TYPE_GRAY, 1, false, false, 1, 9)},
        {"gray2-17x3", FixtureSpec(PNG_COLOR_TYPE_GRAY, 2, false, false, 17, 3)},
    };
}

// The callback's last argument is the log given to HPDF_New in SavePage; its count is checked once
// the document is gone.
void RecordInto(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* log) {
    static_cast<LibraryErrorLog*>(log)->Report(errorNo, detailNo);
}

// Selects the call that loads an image in SavePage; page, ground and positions are the same code
// for both, so a difference between the pages comes from the loading.
enum class Loader { OldLibrary, Decoder };

// Each image in its own cell over a coloured ground, so that the soft masks show.
void SavePage(const std::vector<std::string>& paths, Loader loader, const std::string& pdfPath) {
    // Declared ahead of the document, which reports into it until it is freed.
    LibraryErrorLog log;
    HPDF_Doc doc = HPDF_New(RecordInto, &log);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_SetWidth(page, kPageSize);
    HPDF_Page_SetHeight(page, kPageSize);
    HPDF_Page_SetRGBFill(page, 0.2f, 0.5f, 0.8f);
    HPDF_Page_Rectangle(page, 0, 0, kPageSize, kPageSize);
    HPDF_Page_Fill(page);
    std::vector<std::string> failures;
    // Set to the library loader so that files the pass-through could embed go through the decoder
    // too; with OldLibrary it is built and left unused.
    PaperImages images(doc, ImageLoader::Library, false, log, failures);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        HPDF_Image image = loader == Loader::OldLibrary
                               ? HPDF_LoadPngImageFromFile(doc, paths[i].c_str())
                               : images.Load(paths[i]);
        ASSERT_NE(image, nullptr) << paths[i];
        const auto column = static_cast<HPDF_REAL>(i % kCellsPerRow);
        const auto row = static_cast<HPDF_REAL>(i / kCellsPerRow);
        // PDF coordinates start at the bottom left, so rows are counted down from the top edge.
        // Image 7 is in column 1 and row 1, and its lower left corner goes to x 100, y 600 - 2 *
        // 100 = 400.
        HPDF_Page_DrawImage(page, image, column * kCellSize, kPageSize - (row + 1) * kCellSize,
                            static_cast<HPDF_REAL>(HPDF_Image_GetWidth(image)) * kDrawScale,
                            static_cast<HPDF_REAL>(HPDF_Image_GetHeight(image)) * kDrawScale);
    }
    EXPECT_EQ(HPDF_SaveToFile(doc, pdfPath.c_str()), HPDF_OK);
    HPDF_Free(doc);
    // Catches errors that libharu reported through the callback during drawing or saving, where
    // the return values are not looked at.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(failures.empty());
}

// Gives the page as the bytes of a PNG, or an empty string when no picture was written. Equal
// pages give equal bytes because the same tool writes both with the same settings.
std::string Render(const std::string& pdfPath) {
    const std::string prefix = pdfPath + "-page";
    // At 72 dots per inch one point becomes one pixel. With -singlefile the output is named
    // prefix.png without a page number, which is the name opened below. The path stands in single
    // quotes and so must not contain one.
    const std::string command =
        "pdftoppm -r 72 -png -singlefile '" + pdfPath + "' '" + prefix + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(prefix + ".png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngDecoderRenderTest, DrawsWhatTheLibraryLoaderDrew) {
    PaperTempFolder folder;
    std::vector<std::string> paths;
    for (const PngFixture& kind : OldLoaderKinds()) {
        paths.push_back(folder.Path(kind.name + ".png"));
        ASSERT_TRUE(testing::WriteFixture(paths.back(), kind.spec));
    }
    const std::string oldPdf = folder.Path("old.pdf");
    const std::string newPdf = folder.Path("new.pdf");
    SavePage(paths, Loader::OldLibrary, oldPdf);
    SavePage(paths, Loader::Decoder, newPdf);
    // A page with the ground and no images, as a counter-check for the comparison.
    SavePage({}, Loader::Decoder, folder.Path("blank.pdf"));
    const std::string oldPage = Render(oldPdf);
    // Must come before the comparison: two failed renderings would both be empty and count as
    // equal.
    ASSERT_FALSE(oldPage.empty());
    EXPECT_TRUE(oldPage == Render(newPdf)) << "rendered pages differ";
    // Without this, two pages on which nothing visible was drawn would pass as a match.
    EXPECT_NE(oldPage, Render(folder.Path("blank.pdf"))) << "no image was drawn";
}

} // namespace
} // namespace quorvane
