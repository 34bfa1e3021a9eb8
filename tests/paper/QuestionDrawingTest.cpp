/*
 * Composes small exam papers, reads the saved PDF back and compares the images and texts found in
 * it with the placements kept in the questions. Some tests go through Compose; others add a page
 * and set a placement by hand, so that drawing is checked apart from layout. Images are told apart
 * by their pixel width, so each kind of picture needs a width of its own. A placement gives the
 * lower left corner of a section and y grows upwards, so a top edge is y plus height. Further
 * tests remove or damage image files and expect the rest of the paper to be drawn all the same.
 */
#include "PaperFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

constexpr double kTolerance = 1e-4; // the library writes five decimals
// One star is the byte pair A1 DA; the texts read from the PDF are compared with these raw bytes.
constexpr char kTwoStars[] = "\xA1\xDA\xA1\xDA";

// Only the corner is taken from the placement. The caller passes the size and must multiply it by
// the placement's scale if the section was shrunk.
void ExpectImageAt(const PdfImage& image, const SectionPlacement& placement, double width,
                   double height) {
    EXPECT_NEAR(image.x, placement.x, kTolerance);
    EXPECT_NEAR(image.y, placement.y, kTolerance);
    EXPECT_NEAR(image.width, width, kTolerance);
    EXPECT_NEAR(image.height, height, kTolerance);
}

// The one image of that pixel width on the page.
PdfImage OnlyImage(const PdfPage& page, std::uint32_t pixelWidth) {
    const std::vector<PdfImage> images = ImagesOf(page, pixelWidth);
    // ASSERT_EQ cannot be used here because it needs a function returning void. The test therefore
    // goes on after a wrong count, and with no image an empty PdfImage is returned so that
    // images[0] is not read from an empty vector.
    EXPECT_EQ(images.size(), 1u) << "images " << pixelWidth << " px wide";
    return images.empty() ? PdfImage{} : images[0];
}

class QuestionDrawingTest : public PaperTest {};

TEST_F(QuestionDrawingTest, ImagesAreDrawnAtTheirPlacementsInTheirSizes) {
    struct Row {
        std::string name;
        // In the order exam, obj, answer, explain. An obj height of 0 stands for a question
        // without an objective part, for which no such image may be drawn.
        SectionHeights heights;
        bool hasObjective;
    };
    for (const Row& row :
         {Row{"with objective part", {22.8815f, 11.44075f, 45.763f, 68.6445f}, true},
          Row{"without objective part", {95.5f, 0.0f, 45.763f, 68.6445f}, false}}) {
        SCOPED_TRACE(row.name);
        ExamPaperComposer composer;
        ExamList list;
        // The 120 comes back below as the expected height of the text image.
        list.push_back(Question(row.heights, 3, 120));
        const PdfDocument pdf = Compose(composer, list);
        ASSERT_EQ(pdf.pages.size(), 1u);
        const PdfPage& page = pdf.pages[0];
        const CExamInfo& question = *list[0];

        ExpectImageAt(OnlyImage(page, kTextPixels), *question.GetPlacement("text"), 235.222, 120.0);
        ExpectImageAt(OnlyImage(page, kExamPixels), *question.GetPlacement("exam"), 209.365725,
                      row.heights.exam);
        if (row.hasObjective) {
            // The pointer from GetPlacement is dereferenced unchecked, so obj is asked for only in
            // the row that has an objective part.
            ExpectImageAt(OnlyImage(page, kObjectivePixels), *question.GetPlacement("obj"),
                          209.365725, row.heights.obj);
        } else {
            EXPECT_TRUE(ImagesOf(page, kObjectivePixels).empty());
        }
        ExpectImageAt(OnlyImage(page, kAnswerPixels), *question.GetPlacement("answer"), 235.222,
                      row.heights.answer);
        ExpectImageAt(OnlyImage(page, kExplainPixels), *question.GetPlacement("explain"), 235.222,
                      row.heights.explain);
        // Drawing order is stacking order: text, exam, number, stars, side mark, objective,
        // answer, explanation; all after the frame and the title block.
        auto image = [](std::uint32_t pixels) { return "image " + std::to_string(pixels); };
        std::vector<std::string> expected = {image(kTextPixels), image(kExamPixels), "text 01",
                                             std::string("text ") + kTwoStars,
                                             image(kSideMarkPixels)};
        if (row.hasObjective) {
            expected.push_back(image(kObjectivePixels));
        }
        expected.push_back(image(kAnswerPixels));
        expected.push_back(image(kExplainPixels));
        const std::size_t frameAndTitle = 6; // three lines, page number, title, subtitle
        // The test must stop here on a shorter list, since begin() + 6 would then lie past its
        // end.
        ASSERT_GE(page.drawn.size(), frameAndTitle);
        // The whole remainder is compared, so an extra, missing or swapped draw fails: eight
        // entries with an objective part, seven without.
        EXPECT_EQ(std::vector<std::string>(page.drawn.begin() + frameAndTitle, page.drawn.end()),
                  expected);
        EXPECT_TRUE(composer.FailedImages().empty());
    }
}

TEST_F(QuestionDrawingTest, NumbersStarsAndSideMarksStandInTheIndentOfEachColumn) {
    // Five 300-point questions: 1 left and 2 right on page 1, 3 and 4 left and 5 right on 2.
    ExamPaperComposer composer;
    ExamList list;
    for (int i = 0; i < 5; ++i) {
        list.push_back(Question({300.5f}));
    }
    const PdfDocument pdf = Compose(composer, list, false, false);
    ASSERT_EQ(pdf.pages.size(), 2u);
    struct Row {
        std::string number;
        std::size_t page;
        // Left edge of the marks. The columns lie 263.5625 apart: 42.51 + 263.5625 = 306.0725.
        double markX;
    };
    const std::vector<Row> rows = {
        {"01", 0, 42.51}, {"02", 0, 306.0725}, {"03", 1, 42.51},
        {"04", 1, 42.51}, {"05", 1, 306.0725},
    };
    std::vector<PdfImage> sideMarks[2] = {ImagesOf(pdf.pages[0], kSideMarkPixels),
                                          ImagesOf(pdf.pages[1], kSideMarkPixels)};
    ASSERT_EQ(sideMarks[0].size(), 2u);
    ASSERT_EQ(sideMarks[1].size(), 3u);
    // Next side mark to check on each page. The images carry no question number, so the n-th one
    // found on a page is paired with the n-th question there, which relies on ImagesOf keeping the
    // drawing order.
    std::size_t sideMarkIndex[2] = {0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("question " + row.number);
        const SectionPlacement& exam = *list[i]->GetPlacement("exam");
        EXPECT_EQ(exam.pageNumber, static_cast<std::int32_t>(row.page + 1));
        // exam.y is the lower edge, so the full height is added to reach the top edge from which
        // the marks are measured. This holds only while the section is not shrunk.
        const float top = exam.y + 300.5f;

        const std::vector<PdfText> numbers = TextsEqualTo(pdf.pages[row.page], row.number);
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0].font, "DotumChe,Bold");
        EXPECT_NEAR(numbers[0].size, 18.0, kTolerance);
        EXPECT_NEAR(numbers[0].x, row.markX, kTolerance);
        EXPECT_NEAR(numbers[0].y, top - 14.17, kTolerance);
        // Stops the test before fill[2] is read from a fill with fewer components.
        ASSERT_EQ(numbers[0].fill.size(), 3u);
        EXPECT_NEAR(numbers[0].fill[2], 0.9, kTolerance);

        const PdfImage& sideMark = sideMarks[row.page][sideMarkIndex[row.page]++];
        EXPECT_NEAR(sideMark.x, row.markX, kTolerance);
        EXPECT_NEAR(sideMark.y, top - 62.348, kTolerance);
        EXPECT_NEAR(sideMark.width, 25.506, kTolerance);
        EXPECT_NEAR(sideMark.height, 25.506, kTolerance);
    }
    for (std::size_t page = 0; page < 2; ++page) {
        for (const PdfText& stars : TextsEqualTo(pdf.pages[page], kTwoStars)) {
            EXPECT_EQ(stars.font, "DotumChe,Bold");
            EXPECT_NEAR(stars.size, 7.0, kTolerance);
        }
    }
    // The loop above passes without checking anything on a page that has no stars; these counts
    // rule that out.
    EXPECT_EQ(TextsEqualTo(pdf.pages[0], kTwoStars).size(), 2u);
    EXPECT_EQ(TextsEqualTo(pdf.pages[1], kTwoStars).size(), 3u);
}

TEST_F(QuestionDrawingTest, MarksHangFromTheQuestionImageTop) {
    // The question image's lower edge at y 400 and its height 100: top edge 500.
    struct Row {
        std::string name;
        float placementX;
        double markX;
    };
    for (const Row& row :
         {Row{"left column", 74.0342712f, 42.51}, Row{"right column", 337.596771f, 306.0725}}) {
        SCOPED_TRACE(row.name);
        ExamPaperComposer composer;
        ASSERT_TRUE(composer.OpenDocument());
        HPDF_Page page = composer.AddFramedPage();
        ExamList list;
        list.push_back(Question({100.0f}, 0, 0, "d1"));
        // No layout runs in this test, so the expected numbers depend on drawing alone. The page
        // has to be added first, because the placement refers to it.
        list[0]->SetPlacement("exam", page, 1, row.placementX, 400.0f);
        composer.DrawQuestions(list);
        const PdfDocument pdf = SaveAndRead(composer);
        ASSERT_EQ(pdf.pages.size(), 1u);

        const std::vector<PdfText> number = TextsEqualTo(pdf.pages[0], "01");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_NEAR(number[0].x, row.markX, kTolerance);
        // The number stands at 500 - 14.17 = 485.83, the star another 14.17 lower at 471.66, and
        // the side mark's lower edge at 500 - 62.348 = 437.652.
        EXPECT_NEAR(number[0].y, 485.83, kTolerance);
        const std::vector<PdfText> star = TextsEqualTo(pdf.pages[0], "\xA1\xDA");
        ASSERT_EQ(star.size(), 1u);
        EXPECT_NEAR(star[0].x, row.markX, kTolerance);
        EXPECT_NEAR(star[0].y, 471.66, kTolerance);
        const PdfImage sideMark = OnlyImage(pdf.pages[0], kSideMarkPixels);
        // With its width of 25.506 the mark ends at 68.016 in the left column, short of the
        // question image at 74.034.
        EXPECT_NEAR(sideMark.x, row.markX, kTolerance);
        EXPECT_NEAR(sideMark.y, 437.652, kTolerance);
        const PdfImage exam = OnlyImage(pdf.pages[0], kExamPixels);
        EXPECT_NEAR(exam.x, row.placementX, kTolerance);
        EXPECT_NEAR(exam.y, 400.0, kTolerance);
    }
}

TEST_F(QuestionDrawingTest, AnswersAndExplanationsFollowTheirFlags) {
    struct Row {
        bool answers;
        bool explanations;
    };
    for (const Row& row :
         {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(std::string("answers ") + (row.answers ? "on" : "off") + ", explanations " +
                     (row.explanations ? "on" : "off"));
        ExamPaperComposer composer;
        ExamList list;
        list.push_back(Question({50.0f, 20.0f, 40.0f, 30.0f}));
        list.push_back(Question({50.0f, 20.0f, 40.0f, 30.0f}));
        const PdfDocument pdf = Compose(composer, list, row.answers, row.explanations);
        ASSERT_EQ(pdf.pages.size(), 1u);
        EXPECT_EQ(ImagesOf(pdf.pages[0], kExamPixels).size(), 2u);
        // Objective images depend on neither flag.
        EXPECT_EQ(ImagesOf(pdf.pages[0], kObjectivePixels).size(), 2u);
        EXPECT_EQ(ImagesOf(pdf.pages[0], kAnswerPixels).size(), row.answers ? 2u : 0u);
        EXPECT_EQ(ImagesOf(pdf.pages[0], kExplainPixels).size(), row.explanations ? 2u : 0u);
        // The flags act on the layout too: a section switched off has a null placement, not one
        // that is merely left undrawn.
        EXPECT_EQ(list[0]->GetPlacement("answer") != nullptr, row.answers);
        EXPECT_EQ(list[0]->GetPlacement("explain") != nullptr, row.explanations);
    }
}

TEST_F(QuestionDrawingTest, AnswerWhoseFitResultIsJustAboveTheLimitIsDrawnInItsColumn) {
    // These heights leave the answer's fit result at the float just above 65.182.
    ExamPaperComposer composer;
    ExamList list;
    list.push_back(
        Question({static_cast<float>(1951 * 0.228815), static_cast<float>(395 * 0.228815), 20.5f}));
    const PdfDocument pdf = Compose(composer, list, true, false);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfImage answer = OnlyImage(pdf.pages[0], kAnswerPixels);
    // 48.178 is the x of the left column; an answer judged not to fit would not stand at this
    // spot.
    EXPECT_NEAR(answer.x, 48.178, kTolerance);
    EXPECT_NEAR(answer.y, 65.182, kTolerance);
    EXPECT_NEAR(answer.height, 20.5, kTolerance);
}

TEST_F(QuestionDrawingTest, ShrunkSectionIsDrawnAtItsScale) {
    ExamPaperComposer composer;
    ExamList list;
    // At full size the section would reach from the column top at 654.654 down to 654.654 - 900 =
    // -245.346, below the page.
    list.push_back(Question({900.0f}));
    const PdfDocument pdf = Compose(composer, list, false, false);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const SectionPlacement& placement = *list[0]->GetPlacement("exam");
    ASSERT_LT(placement.scale, 1.0f);
    const PdfImage exam = OnlyImage(pdf.pages[0], kExamPixels);
    // Width and height shrink by the same factor, so the picture keeps its proportions.
    ExpectImageAt(exam, placement, 209.365725 * placement.scale, 900.0 * placement.scale);
    EXPECT_NEAR(exam.y + exam.height, 654.654, 1e-3); // fills the column from its top
    const std::vector<PdfText> number = TextsEqualTo(pdf.pages[0], "01");
    ASSERT_EQ(number.size(), 1u);
    EXPECT_NEAR(number[0].y, 654.654 - 14.17, 1e-3);
}

TEST_F(QuestionDrawingTest, MissingImageCostsOneLineAndThatImageOnly) {
    for (ImageLoader loader : {ImageLoader::Library, ImageLoader::PassThrough}) {
        SCOPED_TRACE(LoaderName(loader));
        ExamPaperComposer composer;
        composer.imageLoader = loader;
        ExamList list;
        list.push_back(Question({50.0f, 20.0f, 40.0f, 30.0f}));
        list.push_back(Question({50.0f, 20.0f, 40.0f, 30.0f}));
        // Only the path changes, not the section's height, so the question is laid out as usual
        // and its number and side mark are still expected beside the gap.
        list[1]->examImagePath = folder.Path("missing.png");
        // Both loaders must report the missing file with the same single line.
        EXPECT_EQ(DrawCapturingOutput(composer, list), "ERROR: error_no=1017, detail_no=2\n");
        EXPECT_EQ(composer.FailedImages(), std::vector<std::string>{folder.Path("missing.png")});
        const PdfDocument pdf = SaveAndRead(composer);
        ASSERT_EQ(pdf.pages.size(), 1u);
        const PdfPage& page = pdf.pages[0];
        EXPECT_EQ(ImagesOf(page, kExamPixels).size(), 1u);
        EXPECT_EQ(ImagesOf(page, kObjectivePixels).size(), 2u);
        EXPECT_EQ(ImagesOf(page, kAnswerPixels).size(), 2u);
        EXPECT_EQ(ImagesOf(page, kExplainPixels).size(), 2u);
        EXPECT_EQ(ImagesOf(page, kSideMarkPixels).size(), 2u);
        EXPECT_EQ(TextsEqualTo(page, "02").size(), 1u);
    }
}

// Damaged files: the library's own loader would abort the process on the decoding ones.
class CorruptPngTest : public QuestionDrawingTest {
protected:
    // Writes a damaged copy of an exam image and returns its path. The copy is first cut to keep
    // bytes, then the byte at offset flip is changed if it still lies inside the cut file.
    // SIZE_MAX switches either step off: keep is capped at the file's size, and an offset that
    // large is never below it.
    std::string Damaged(const std::string& name, std::size_t keep, std::size_t flip) {
        std::ifstream in(Image(kExamPixels, 200), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(std::min(keep, bytes.size()));
        if (flip < bytes.size()) {
            // XOR with a non-zero value changes the byte whatever it held before.
            bytes[flip] = static_cast<char>(bytes[flip] ^ 0x5A);
        }
        const std::string path = folder.Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(CorruptPngTest, CorruptImageCostsOneLineAndThatImageOnly) {
    struct Row {
        std::string name;
        std::size_t keep;
        std::size_t flip;
    };
    // The signature and IHDR fill the first 33 bytes of a PNG. Offset 20 is the first byte of the
    // height, whose change leaves the header's CRC wrong, while offset 60 and the cut at 90 lie
    // behind the header. The last row keeps 0 bytes, which gives an empty file.
    const std::vector<Row> rows = {
        {"truncated inside the image data", 90, SIZE_MAX},
        {"image data damaged", SIZE_MAX, 60},
        {"header damaged", SIZE_MAX, 20},
        {"not a PNG at all", 0, SIZE_MAX},
    };
    for (const Row& row : rows) {
        for (ImageLoader loader : {ImageLoader::Library, ImageLoader::PassThrough}) {
            SCOPED_TRACE(row.name + ", " + LoaderName(loader));
            // The file is written anew for each loader, so neither run depends on what the other
            // left behind.
            ExpectOnlyTheAnswerImageRefused(loader, Damaged("damaged.png", row.keep, row.flip));
        }
    }
}

TEST_F(QuestionDrawingTest, SharingEmbedsEachFileOnceAndTriesAFailedOneOnce) {
    struct Row {
        bool share;
        int errorLines;   // missing side mark, three questions
        int imageObjects; // exam, objective, answer, explanation images embedded
    };
    // Three questions with four images each make 12 draws. Unshared, each draw embeds its own
    // object and each question tries the missing side mark: 12 objects, 3 lines. Shared, one
    // object per file remains and the failure is remembered: 4 objects, 1 line.
    for (const Row& row : {Row{false, 3, 12}, Row{true, 1, 4}}) {
        SCOPED_TRACE(row.share ? "shared" : "not shared");
        // Removing a file that is already gone is no error, so the second row can repeat this.
        std::filesystem::remove(sideMarkPath);
        ExamPaperComposer composer;
        composer.shareImages = row.share;
        composer.imageLoader = ImageLoader::Library;
        ExamList list;
        for (int i = 0; i < 3; ++i) {
            list.push_back(Question({50.0f, 20.0f, 40.0f, 30.0f}));
        }
        const std::string output = DrawCapturingOutput(composer, list);
        // Each failed try prints one line, so the newlines count the tries.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), row.errorLines) << output;
        EXPECT_EQ(composer.FailedImages().size(), static_cast<std::size_t>(row.errorLines));
        const PdfDocument pdf = SaveAndRead(composer);
        EXPECT_EQ(pdf.imageObjects, row.imageObjects);
        ASSERT_EQ(pdf.pages.size(), 1u);
        EXPECT_EQ(pdf.pages[0].images.size(), 12u); // every draw is there either way
    }
}

TEST_F(QuestionDrawingTest, QuestionWithoutPlacementGetsOnlyItsText) {
    ExamPaperComposer composer;
    ASSERT_TRUE(composer.OpenDocument());
    HPDF_Page page = composer.AddFramedPage();
    ExamList list;
    list.push_back(Question({50.0f}, 4, 30));
    // Only the text section gets a placement. The number and side mark take their position from
    // the exam placement, so they must be left out without it, and showAnswers alone must not
    // bring an answer image.
    list[0]->SetPlacement("text", page, 1, 48.178f, 500.0f);
    composer.showAnswers = true;
    composer.DrawQuestions(list);
    const PdfDocument pdf = SaveAndRead(composer);
    ASSERT_EQ(pdf.pages.size(), 1u);
    // A single image on the page rules out the exam, side mark and answer images at once, and the
    // stop guards the access to images[0] below.
    ASSERT_EQ(pdf.pages[0].images.size(), 1u);
    EXPECT_EQ(pdf.pages[0].images[0].pixelWidth, static_cast<int>(kTextPixels));
    EXPECT_TRUE(TextsEqualTo(pdf.pages[0], "01").empty());
}

} // namespace
} // namespace quorvane
