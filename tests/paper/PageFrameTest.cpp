/*
 * Composes small papers and checks, in the PDF read back, what surrounds the questions: rules,
 * divider, page number and title block. The first tests pass a list through Compose, which opens,
 * lays out, draws, saves and frees, and then compare positions in points counted from the bottom
 * of the page. The last ones call the composer's steps singly, to see page handles and counts
 * without a document and after it is freed.
 */
#include "PaperFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

// Coordinates pass through 32-bit floats, whose spacing near 800 is about 0.00006, so a much
// tighter tolerance could fail on rounding alone.
constexpr double kTolerance = 1e-4; // the library writes five decimals

// Ends are compared in drawing order, so a rule drawn from right to left fails. The width is
// checked too: frame lines are 0.3 points wide.
void ExpectLine(const PdfLine& line, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(line.x1, x1, kTolerance);
    EXPECT_NEAR(line.y1, y1, kTolerance);
    EXPECT_NEAR(line.x2, x2, kTolerance);
    EXPECT_NEAR(line.y2, y2, kTolerance);
    EXPECT_NEAR(line.width, 0.3, kTolerance);
}

class PageFrameTest : public PaperTest {
protected:
    // Nine questions of 300 points: two on page 1, four on page 2, three on page 3.
    ExamList ThreePages() {
        ExamList list;
        for (int i = 0; i < 9; ++i) {
            // The divider spans 653.156 - 75.182 = 578 points on page 1 and 691 on later pages.
            // Two questions need 601, so a column holds one on page 1 and two afterwards: 2 + 4 +
            // 3 = 9.
            list.push_back(Question({300.5f}));
        }
        return list;
    }
};

TEST_F(PageFrameTest, FirstPageFrameSitsLowerThanTheOthers) {
    ExamPaperComposer composer;
    ExamList list = ThreePages();
    const PdfDocument pdf = Compose(composer, list, false, false);
    ASSERT_EQ(pdf.pages.size(), 3u);
    // Compose has already freed the document; the count outlives it.
    EXPECT_EQ(composer.pageCount, 3);
    struct Row {
        std::size_t page;
        double topRule;
        double dividerTop;
    };
    for (const Row& row :
         {Row{0, 663.156, 653.156}, Row{1, 776.516, 766.516}, Row{2, 776.516, 766.516}}) {
        SCOPED_TRACE("page " + std::to_string(row.page + 1));
        const PdfPage& page = pdf.pages[row.page];
        EXPECT_NEAR(page.width, 595.141, 1e-3);
        EXPECT_NEAR(page.height, 841.698, 1e-3);
        ASSERT_EQ(page.lines.size(), 3u);
        ExpectLine(page.lines[0], 51.012, 65.182, 544.129, 65.182);
        ExpectLine(page.lines[1], 51.012, row.topRule, 544.129, row.topRule);
        // The divider stands midway between the rules' ends, (51.012 + 544.129) / 2 = 297.5705,
        // and stops 10 points short of both rules: on page 1 at 663.156 - 10 = 653.156 and 65.182
        // + 10 = 75.182.
        ExpectLine(page.lines[2], 297.5705, row.dividerTop, 297.5705, 75.182);
        // The frame comes first, its number after its lines; the title block follows the
        // first page's frame, before any question.
        std::vector<std::string> expected = {"line", "line", "line",
                                             "text - " + std::to_string(row.page + 1) + " -"};
        if (row.page == 0) {
            expected.push_back(std::string("text ") + kTitle);
            expected.push_back(std::string("text ") + kSubtitle);
        }
        expected.push_back("image " + std::to_string(kExamPixels));
        // Guards the iterator arithmetic below: with fewer drawn items the end would lie beyond
        // the vector.
        ASSERT_GE(page.drawn.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(page.drawn.begin(),
                                           page.drawn.begin() +
                                               static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
    }
}

TEST_F(PageFrameTest, PagesAreNumberedBelowTheBottomRule) {
    ExamPaperComposer composer;
    ExamList list = ThreePages();
    const PdfDocument pdf = Compose(composer, list, false, false);
    ASSERT_EQ(pdf.pages.size(), 3u);
    for (std::size_t i = 0; i < pdf.pages.size(); ++i) {
        const std::string number = "- " + std::to_string(i + 1) + " -";
        SCOPED_TRACE(number);
        const std::vector<PdfText> texts = TextsEqualTo(pdf.pages[i], number);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].font, "Helvetica");
        EXPECT_NEAR(texts[0].size, 9.0, kTolerance);
        // The number starts 20 points left of the rules' right end, 544.129 - 20, and 13.34 points
        // below the bottom rule, 65.182 - 13.34.
        EXPECT_NEAR(texts[0].x, 524.129, kTolerance);
        EXPECT_NEAR(texts[0].y, 51.842, kTolerance);
        // One fill component is a grey level, three are RGB. Asserting the size first also
        // protects the index.
        ASSERT_EQ(texts[0].fill.size(), 1u);
        EXPECT_NEAR(texts[0].fill[0], 0.3, kTolerance);
    }
}

TEST_F(PageFrameTest, TitleBlockIsOnTheFirstPageOnly) {
    ExamPaperComposer composer;
    ExamList list = ThreePages();
    const PdfDocument pdf = Compose(composer, list, false, false);
    ASSERT_EQ(pdf.pages.size(), 3u);
    const std::vector<PdfText> titles = TextsEqualTo(pdf.pages[0], kTitle);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].font, "Dotum,Bold");
    EXPECT_NEAR(titles[0].size, 30.0, kTolerance);
    EXPECT_NEAR(titles[0].x, 50.0, kTolerance);
    // Text heights are set from the page's top edge: 841.698 - 80 here and 841.698 - 100 for the
    // subtitle, both above the first page's top rule at 663.156.
    EXPECT_NEAR(titles[0].y, 761.698, kTolerance);
    ASSERT_EQ(titles[0].fill.size(), 3u);
    EXPECT_NEAR(titles[0].fill[0], 0.1, kTolerance);
    EXPECT_NEAR(titles[0].fill[1], 0.4, kTolerance);
    EXPECT_NEAR(titles[0].fill[2], 0.9, kTolerance);

    const std::vector<PdfText> subtitles = TextsEqualTo(pdf.pages[0], kSubtitle);
    ASSERT_EQ(subtitles.size(), 1u);
    EXPECT_EQ(subtitles[0].font, "Dotum,Bold");
    EXPECT_NEAR(subtitles[0].size, 12.0, kTolerance);
    EXPECT_NEAR(subtitles[0].x, 50.0, kTolerance);
    EXPECT_NEAR(subtitles[0].y, 741.698, kTolerance);
    ASSERT_EQ(subtitles[0].fill.size(), 1u);
    EXPECT_NEAR(subtitles[0].fill[0], 0.2, kTolerance);

    for (std::size_t i = 1; i < pdf.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_TRUE(TextsEqualTo(pdf.pages[i], kTitle).empty());
        EXPECT_TRUE(TextsEqualTo(pdf.pages[i], kSubtitle).empty());
    }
}

TEST_F(PageFrameTest, EmptyListGivesOneFramedPage) {
    ExamPaperComposer composer;
    ExamList list;
    const PdfDocument pdf = Compose(composer, list);
    ASSERT_EQ(pdf.pages.size(), 1u);
    // No question asks for a page here, so layout has to add the first one by itself, or the title
    // would have nowhere to go.
    EXPECT_EQ(composer.pageCount, 1);
    EXPECT_EQ(composer.pages.size(), 1u);
    EXPECT_EQ(pdf.pages[0].lines.size(), 3u);
    EXPECT_EQ(TextsEqualTo(pdf.pages[0], "- 1 -").size(), 1u);
    EXPECT_EQ(TextsEqualTo(pdf.pages[0], kTitle).size(), 1u);
    EXPECT_TRUE(pdf.pages[0].images.empty());
}

TEST_F(PageFrameTest, PageCountIsOneWhileTheFirstFrameIsDrawnAndMatchesThePages) {
    ExamPaperComposer composer;
    ASSERT_TRUE(composer.OpenDocument());
    // Ten pages are the fewest that give a two-digit number.
    for (int n = 1; n <= 10; ++n) {
        HPDF_Page page = composer.AddFramedPage();
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(composer.pageCount, n);
        ASSERT_EQ(composer.pages.size(), static_cast<std::size_t>(n));
        // A new handle goes to the back of the list, so page n is pages[n - 1].
        EXPECT_EQ(composer.pages.back(), page);
    }
    const PdfDocument pdf = SaveAndRead(composer);
    ASSERT_EQ(pdf.pages.size(), 10u);
    // Page 10's number starts where page 9's does: the text is not right-aligned.
    const std::vector<PdfText> nine = TextsEqualTo(pdf.pages[8], "- 9 -");
    const std::vector<PdfText> ten = TextsEqualTo(pdf.pages[9], "- 10 -");
    ASSERT_EQ(nine.size(), 1u);
    ASSERT_EQ(ten.size(), 1u);
    EXPECT_EQ(nine[0].x, ten[0].x);
}

TEST_F(PageFrameTest, WithoutADocumentPagesAreCountedAndNothingIsWritten) {
    ExamPaperComposer composer; // OpenDocument never called
    ExamList list = ThreePages();
    composer.showAnswers = true;
    // Layout works without a document: a page is then recorded as a null handle and still counted,
    // so questions keep getting placements.
    composer.LayOutQuestions(list);
    EXPECT_EQ(composer.pageCount, 3);
    ASSERT_EQ(composer.pages.size(), 3u);
    for (HPDF_Page page : composer.pages) {
        EXPECT_EQ(page, nullptr);
    }
    // The cursor still moved: the last question is on page 3.
    ASSERT_NE(list.back()->GetPlacement("exam"), nullptr);
    EXPECT_EQ(list.back()->GetPlacement("exam")->pageNumber, 3);

    ::testing::internal::CaptureStdout();
    composer.DrawTitleBlock(kTitle, kSubtitle);
    composer.DrawQuestions(list);
    const std::string path = folder.Path("none.pdf");
    EXPECT_FALSE(composer.SaveDocument(path));
    composer.FreeDocument();
    // Drawing on null pages must neither print an error line nor, as checked below, count the
    // images as failed.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(composer.FailedImages().empty());
}

TEST_F(PageFrameTest, DocumentLifecycle) {
    ExamPaperComposer composer;
    EXPECT_FALSE(composer.HasDocument());
    ASSERT_TRUE(composer.OpenDocument());
    EXPECT_TRUE(composer.HasDocument());
    EXPECT_TRUE(composer.OpenDocument()); // keeps the open document
    composer.AddFramedPage();
    composer.FreeDocument();
    EXPECT_FALSE(composer.HasDocument());
    // Freeing nulls the entries but keeps the list's length, so the number of pages can still be
    // read.
    ASSERT_EQ(composer.pages.size(), 1u);
    EXPECT_EQ(composer.pages[0], nullptr); // no handle outlives its document
    composer.FreeDocument();               // nothing left to free
    EXPECT_FALSE(composer.HasDocument());
}

} // namespace
} // namespace quorvane
