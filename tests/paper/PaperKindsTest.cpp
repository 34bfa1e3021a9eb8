// The student paper, the solutions booklet and the answer key drawn and read back.
#include "PaperFixture.h"

#include "fs/Files.h"

#include "layout/PaperGeometry.h"
#include "layout/TitleBlockLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

constexpr double kTolerance = 1e-3;
// Labels are compared with the bytes read back from the PDF, which are CP949 here, two for each
// syllable.
constexpr char kNameLabelBytes[] = "\xC0\xCC\xB8\xA7";   // 이름
constexpr char kClassLabelBytes[] = "\xB9\xDD";          // 반
constexpr char kNumberLabelBytes[] = "\xB9\xF8\xC8\xA3"; // 번호
constexpr char kSolutionsLabelBytes[] = "\xC1\xA4\xB4\xE4\xB0\xFA \xC7\xD8\xBC\xB3";
constexpr char kKeyLabelBytes[] = "\xBA\xFC\xB8\xA5 \xC1\xA4\xB4\xE4";

// Images are told apart by their pixel count alone, so each kind of image in the fixture needs a
// count of its own.
std::string DrawnImage(std::uint32_t pixels) {
    return "image " + std::to_string(pixels);
}

// Numbers are padded to two digits and no further: 7 gives "text 07", 12 gives "text 12" and 120
// gives "text 120".
std::string Number(int number) {
    return std::string("text ") + (number < 10 ? "0" : "") + std::to_string(number);
}

// The page's drawn items from the first question number on, without the frame and title.
std::vector<std::string> DrawnAfterFrame(const PdfPage& page, std::size_t frameItems) {
    // A page with too few items gives an empty list, which fails the caller's comparison instead
    // of moving an iterator past the end.
    if (page.drawn.size() < frameItems) {
        return {};
    }
    return {page.drawn.begin() + static_cast<std::ptrdiff_t>(frameItems), page.drawn.end()};
}

std::size_t VerticalLines(const PdfPage& page) {
    // An exact comparison is enough, because a vertical line has the same x at both ends.
    return static_cast<std::size_t>(
        std::count_if(page.lines.begin(), page.lines.end(),
                      [](const PdfLine& line) { return line.x1 == line.x2; }));
}

class PaperKindsTest : public PaperTest {
protected:
    // The list is taken by reference because the layout leaves its placements in the questions,
    // and the tests compare those with the PDF afterwards. The composer keeps only a pointer to
    // paper, so paper must outlive the call.
    PdfDocument ComposePaper(const PaperDescription& paper, ExamList& list,
                             const std::string& title = kTitle) {
        ExamPaperComposer composer;
        composer.paper = &paper;
        DrawWholePaper(composer, list, true, true, title);
        // An ASSERT cannot be used here, since it returns without a value and this method has one
        // to return.
        EXPECT_TRUE(composer.FailedImages().empty());
        return SaveAndRead(composer);
    }
};

TEST_F(PaperKindsTest, StudentPaperDrawsEachRunsTextOnceAndNoAnswers) {
    ExamList list;
    // The heights are those of the question, its objective part, its answer and its explanation.
    // The list is one question without a text, a run of three that share text 5, and one with text
    // 6 and no objective part.
    list.push_back(Question({60.0f, 30.0f, 20.0f, 40.0f}));
    for (int i = 0; i < 3; ++i) {
        list.push_back(Question({60.0f, 30.0f, 20.0f, 40.0f}, 5, 80));
    }
    list.push_back(Question({100.0f, 0.0f, 20.0f, 40.0f}, 6, 80));
    const PdfDocument pdf = ComposePaper(StudentPaper(), list);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages[0];

    // Frame (3 lines, number), title, subtitle, then three labels with their lines.
    const std::size_t frameItems = 4 + 2 + 6;
    const std::string stars = std::string("text ") + "\xA1\xDA\xA1\xDA";
    std::vector<std::string> expected;
    // Builds the drawing order by hand. Questions 2 and 5 begin a run, so the text comes before
    // them only; 3 and 4 share the text of 2. Question 5 has an objective height of 0, so no such
    // image is expected.
    for (int number = 1; number <= 5; ++number) {
        if (number == 2 || number == 5) {
            expected.push_back(DrawnImage(kTextPixels)); // a run's text, right before its question
        }
        expected.insert(expected.end(), {DrawnImage(kExamPixels), Number(number), stars,
                                         DrawnImage(kSideMarkPixels)});
        if (number != 5) {
            expected.push_back(DrawnImage(kObjectivePixels));
        }
    }
    // The whole sequence is compared, so an extra, missing or swapped item fails just as a wrong
    // one does.
    EXPECT_EQ(DrawnAfterFrame(page, frameItems), expected);
    EXPECT_TRUE(ImagesOf(page, kAnswerPixels).empty());
    EXPECT_TRUE(ImagesOf(page, kExplainPixels).empty());

    // The text of a run stands right above its first question, in the same column.
    const std::vector<PdfImage> texts = ImagesOf(page, kTextPixels);
    ASSERT_EQ(texts.size(), 2u);
    // These indexes count from 0, so they are the questions numbered 2 and 5, the first of each
    // run.
    for (const std::size_t index : {std::size_t{1}, std::size_t{4}}) {
        const SectionPlacement& text = *list[index]->GetPlacement("text");
        const SectionPlacement& exam = *list[index]->GetPlacement("exam");
        EXPECT_EQ(ColumnOf(*StudentPaper().grid, text.x), ColumnOf(*StudentPaper().grid, exam.x));
        EXPECT_EQ(text.pageNumber, exam.pageNumber);
    }
    // Compares the place in the PDF with the one in the layout, so drawing the text anywhere else
    // than laid out is noticed.
    EXPECT_NEAR(texts[0].y, list[1]->GetPlacement("text")->y, kTolerance);
}

TEST_F(PaperKindsTest, StudentPaperHasNameFieldsUnderTheSubtitle) {
    ExamList list;
    list.push_back(Question({100.0f}));
    const PdfDocument pdf = ComposePaper(StudentPaper(), list);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages[0];
    // Carried from one label to the next, so the loop also proves that the fields run from left to
    // right without overlapping.
    double previousLineEnd = 0.0;
    for (const char* label : {kNameLabelBytes, kClassLabelBytes, kNumberLabelBytes}) {
        SCOPED_TRACE(label);
        const std::vector<PdfText> texts = TextsEqualTo(page, label);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(texts[0].y, kNameFieldsY, kTolerance);
        // PDF heights grow upwards, so a smaller y is lower on the page. The 12 points are the
        // subtitle's font size.
        EXPECT_LT(texts[0].y, kSubtitleY - 12.0);  // below the subtitle's line
        EXPECT_GT(texts[0].y, kFirstPageTopRuleY); // above the first page's top rule
        EXPECT_GT(texts[0].x, previousLineEnd);
        // Its write-in line starts right of the label, on the line under the baseline.
        const auto line = std::find_if(page.lines.begin(), page.lines.end(), [&](const PdfLine& l) {
            // All three write-in lines share one height, so the height alone does not tell them
            // apart. Starting beyond the previous line's end is what rules out the fields already
            // passed.
            return l.y1 == l.y2 && l.x1 > texts[0].x && l.x1 > previousLineEnd &&
                   std::abs(l.y1 - (kNameFieldsY - kNameFieldLineDrop)) < kTolerance;
        });
        ASSERT_NE(line, page.lines.end());
        EXPECT_GT(line->x2 - line->x1, 50.0);
        EXPECT_LE(line->x2, kRuleRight);
        previousLineEnd = line->x2;
    }
    EXPECT_TRUE(TextsEqualTo(page, kNameLabelBytes).size() == 1u);
}

TEST_F(PaperKindsTest, SolutionsDrawNumberAnswerAndExplanationOnly) {
    ExamList list;
    for (int i = 0; i < 3; ++i) {
        // Only the middle question has a text. The solutions must leave it out, so the expected
        // list below has no text image.
        list.push_back(Question({60.0f, 30.0f, 20.0f, 40.0f}, i == 1 ? 4 : 0, 80));
    }
    const PdfDocument pdf = ComposePaper(SolutionsPaper(), list);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages[0];
    // Frame (3 lines, number), title, subtitle, label.
    const std::size_t frameItems = 4 + 3;
    std::vector<std::string> expected;
    for (int number = 1; number <= 3; ++number) {
        // The answer image comes before the number, as in the answer key; the order matters
        // because the lists are compared item by item.
        expected.insert(expected.end(),
                        {DrawnImage(kAnswerPixels), Number(number), DrawnImage(kExplainPixels)});
    }
    EXPECT_EQ(DrawnAfterFrame(page, frameItems), expected);
    EXPECT_EQ(TextsEqualTo(page, kSolutionsLabelBytes).size(), 1u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const SectionPlacement& answer = *list[i]->GetPlacement("answer");
        // Number puts "text " in front of the digits; dropping those five characters leaves the
        // bytes as drawn, such as "01".
        const std::vector<PdfText> number =
            TextsEqualTo(page, Number(static_cast<int>(i + 1)).substr(5));
        ASSERT_EQ(number.size(), 1u);
        EXPECT_NEAR(number[0].x, 42.51, kTolerance);
        EXPECT_NEAR(number[0].size, 18.0, kTolerance);
        // The images are as wide as a question image, their heights scaled alike.
        const PdfImage image = ImagesOf(page, kAnswerPixels)[i];
        EXPECT_NEAR(image.x, answer.x, kTolerance);
        EXPECT_NEAR(image.width, 209.365725, kTolerance);
        // 20 is the answer height given to each question above, so the drawn height must be that
        // times the scale.
        EXPECT_NEAR(image.height, 20.0 * kSolutionsImageScale, kTolerance);
    }
}

TEST_F(PaperKindsTest, KeyDrawsNumbersAndAnswersInItsColumns) {
    ExamList list;
    // Enough questions to fill several columns, with the outcome kept to one or two pages by the
    // checks below.
    for (int i = 0; i < 120; ++i) {
        list.push_back(Question({60.0f, 30.0f, 14.0f, 40.0f}));
    }
    const PdfDocument pdf = ComposePaper(KeyPaper(), list);
    ASSERT_GE(pdf.pages.size(), 1u);
    ASSERT_LE(pdf.pages.size(), 2u);
    std::size_t answers = 0;
    // Runs on from page to page, so the second page has to continue the numbering of the first.
    int next = 1;
    for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const PdfPage& page = pdf.pages[p];
        // Lines stand between columns only, so there is one fewer than there are columns.
        EXPECT_EQ(VerticalLines(page), static_cast<std::size_t>(kKeyColumns - 1));
        EXPECT_TRUE(ImagesOf(page, kExamPixels).empty());
        EXPECT_TRUE(ImagesOf(page, kExplainPixels).empty());
        EXPECT_TRUE(ImagesOf(page, kSideMarkPixels).empty());
        // Answer, then its number, question after question in list order.
        for (const std::string& item : page.drawn) {
            // The size test is needed because all_of is true for an empty range, so "text " with
            // nothing after it would count as a number. The prefix is tested first, which
            // guarantees the five characters that begin() + 5 skips.
            const bool isNumber = item.rfind("text ", 0) == 0 && item.size() > 5 &&
                                  std::all_of(item.begin() + 5, item.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
            if (isNumber) {
                EXPECT_EQ(item, Number(next));
                ++next;
            }
        }
        for (const PdfImage& image : ImagesOf(page, kAnswerPixels)) {
            EXPECT_NEAR(image.width, 235.222 * kKeyImageScale, kTolerance);
            // y is the image's lower edge, so this keeps every answer above the rule at the foot
            // of the page.
            EXPECT_GE(image.y, kBottomRuleY - kTolerance);
            ++answers;
        }
    }
    // Counted over all pages, so an answer lost or drawn twice at a page break is noticed.
    EXPECT_EQ(answers, list.size());
    EXPECT_EQ(TextsEqualTo(pdf.pages[0], kKeyLabelBytes).size(), 1u);
}

TEST_F(PaperKindsTest, ATitleTooWideIsDrawnSmallerAndTheFixedSizesStay) {
    struct Row {
        std::string name;
        std::string title;
        bool smaller;
    };
    const std::vector<Row> rows = {
        {"short title: 30 points", kTitle, false},
        {"sixty characters: smaller", std::string(60, 'W'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No questions are needed: an empty list still gives one page with its title and subtitle.
        ExamList list;
        const PdfDocument pdf = ComposePaper(TeacherPaper(), list, row.title);
        ASSERT_EQ(pdf.pages.size(), 1u);
        // The search is for the whole title, so a title that was cut off instead of made smaller
        // would not be found.
        const std::vector<PdfText> title = TextsEqualTo(pdf.pages[0], row.title);
        ASSERT_EQ(title.size(), 1u);
        if (row.smaller) {
            EXPECT_LT(title[0].size, 30.0);
            EXPECT_GT(title[0].size, 5.0);
        } else {
            EXPECT_NEAR(title[0].size, 30.0, kTolerance);
        }
        const std::vector<PdfText> subtitle = TextsEqualTo(pdf.pages[0], kSubtitle);
        ASSERT_EQ(subtitle.size(), 1u);
        // The subtitle keeps its 12 points in both rows, so shrinking the title must not carry
        // over to it.
        EXPECT_NEAR(subtitle[0].size, 12.0, kTolerance);
    }
}

// A missing image: in the new papers a thin frame of its place with "그림 없음" and the file's
// name inside; in the teacher paper its place stays blank.
TEST_F(PaperKindsTest, AMissingImageIsAFramedPlaceholderInTheNewPapersOnly) {
    constexpr char kMissingBytes[] = "\xB1\xD7\xB8\xB2 \xBE\xF8\xC0\xBD"; // 그림 없음
    struct Row {
        const char* name;
        // A reference, so the row does not copy the description, and the composer is given the
        // address of the original.
        const PaperDescription& paper;
        bool answerMissing; // else the question's own image
        bool placeholder;
    };
    const Row rows[] = {
        {"teacher", TeacherPaper(), false, false},
        {"student", StudentPaper(), false, true},
        {"solutions", SolutionsPaper(), true, true},
        {"key", KeyPaper(), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExamList list;
        list.push_back(Question({60.0f, 30.0f, 20.0f, 40.0f}));
        // A reference into the question, so the assignment below changes the question itself. It
        // must happen before the layout and the drawing.
        std::string& path = row.answerMissing ? list[0]->answerImagePath : list[0]->examImagePath;
        path = folder.Path("gone-print-obj-exam.png");
        // The steps are done one by one here because ComposePaper expects no failed image, and
        // because the image's place must be read between layout and drawing.
        ExamPaperComposer composer;
        composer.paper = &row.paper;
        ASSERT_TRUE(composer.OpenDocument());
        composer.showAnswers = true;
        composer.showExplanations = true;
        composer.LayOutQuestions(list);
        const char* section = row.answerMissing ? "answer" : "exam";
        ASSERT_NE(list[0]->GetPlacement(section), nullptr);
        const SectionPlacement place = *list[0]->GetPlacement(section);
        // place.y is the lower edge, and the print height is unscaled until multiplied by the
        // place's scale. A question image of 60 at scale 0.5 would reach 30 above place.y.
        const double top = place.y + list[0]->GetPrintHeight(section) * place.scale;
        composer.DrawTitleBlock(kTitle, kSubtitle);
        composer.DrawQuestions(list);
        // The missing file must be reported exactly once in every paper, also in the teacher
        // paper, where nothing is drawn in its place.
        EXPECT_EQ(composer.FailedImages(), std::vector<std::string>{path});
        const PdfDocument pdf = SaveAndRead(composer);
        ASSERT_EQ(pdf.pages.size(), 1u);
        // The texts that name the gap: the label and the file's name, on one line or two.
        std::string told;
        for (const PdfText& text : pdf.pages[0].texts) {
            const bool label = text.bytes.find(kMissingBytes) != std::string::npos;
            const bool name = text.bytes.find("gone-print-obj-exam.png") != std::string::npos;
            if (!label && !name) {
                continue;
            }
            // The bar keeps two texts apart, so a match below cannot be put together from the end
            // of one and the start of the next.
            told += text.bytes + "|";
            // Inside the image's place as laid out.
            EXPECT_GT(text.x, place.x);
            EXPECT_GT(text.y, place.y);
            EXPECT_LT(text.y, top);
        }
        // The teacher paper ends here: no text may name the gap.
        if (!row.placeholder) {
            EXPECT_EQ(told, "");
            continue;
        }
        EXPECT_NE(told.find(kMissingBytes), std::string::npos) << told;
        EXPECT_NE(told.find("gone-print-obj-exam.png"), std::string::npos) << told;
    }
}

// With every image sound the placeholder changes nothing: the new papers are the same bytes
// as without it.
TEST_F(PaperKindsTest, SoundImagesGiveTheSameBytesWithOrWithoutPlaceholders) {
    for (const PaperDescription* paper : {&StudentPaper(), &SolutionsPaper(), &KeyPaper()}) {
        // A copy that differs in one flag only, so any difference in the bytes must come from that
        // flag.
        PaperDescription without = *paper;
        without.imagePlaceholders = false;
        std::vector<std::string> bytes;
        // The cast gives both entries the same type; a braced list of a pointer to const and one
        // to non-const would not compile here.
        for (const PaperDescription* description :
             {paper, static_cast<const PaperDescription*>(&without)}) {
            // A new list for each drawing, so the placements left by the first layout cannot
            // influence the second.
            ExamList list;
            list.push_back(Question({60.0f, 30.0f, 20.0f, 40.0f}));
            list.push_back(Question({100.0f, 0.0f, 20.0f, 40.0f}, 6, 80));
            ExamPaperComposer composer;
            composer.paper = description;
            DrawWholePaper(composer, list);
            EXPECT_TRUE(composer.FailedImages().empty());
            const std::string path = folder.Path("sound.pdf");
            ASSERT_TRUE(composer.SaveDocument(path));
            composer.FreeDocument();
            // Read at once, because the next drawing is saved to the same path.
            bytes.push_back(ReadFileBytes(path));
        }
        // Equal bytes also require that nothing in the file changes from one saving to the next.
        EXPECT_EQ(bytes[0], bytes[1]);
        // Without this the comparison could pass for the wrong reason: with the flag off in both,
        // the two papers would be the same by definition.
        EXPECT_TRUE(paper->imagePlaceholders);
    }
}

TEST(TitleBlockLayoutTest, FittedFontSize) {
    struct Row {
        std::string name;
        float size;
        double width;
        double available;
        bool kept;
    };
    // A width equal to the space counts as fitting, and an empty text of width 0 keeps its size.
    // At twice the width, 30 * 494.129 / 988.258 gives 15, the size expected roughly.
    const std::vector<Row> rows = {
        {"fits", 30.0f, 200.0, 494.129, true},
        {"exactly as wide: fits", 30.0f, 494.129, 494.129, true},
        {"empty text", 30.0f, 0.0, 494.129, true},
        {"twice as wide: about half", 30.0f, 988.258, 494.129, false},
        {"far too wide", 12.0f, 10000.0, 494.129, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const float size = FittedFontSize(row.size, row.width, row.available);
        if (row.kept) {
            // Compared exactly: a text that fits must get its size back untouched, not a
            // recomputed one.
            EXPECT_EQ(size, row.size);
        } else {
            EXPECT_LT(size, row.size);
            // The width at the new size fits.
            EXPECT_LE(row.width * size / row.size, row.available);
            // The new size must also use at least 99 percent of the space, so a result that is far
            // too small fails too.
            EXPECT_GT(row.width * size / row.size, row.available * 0.99);
        }
    }
}

TEST(TitleBlockLayoutTest, NameFieldsFollowEachOtherWithinTheRules) {
    // The widths stand for the three labels, the middle one half as wide as the others, so
    // positions that ignored the label's width would show.
    const std::array<NameField, 3> fields = LayOutNameFields({22.0, 11.0, 22.0});
    EXPECT_DOUBLE_EQ(fields[0].labelX, kTitleX);
    // Starts at 0 and takes over each line's end, so every label has to begin after the line
    // before it.
    double end = 0.0;
    for (const NameField& field : fields) {
        EXPECT_GT(field.labelX, end);
        EXPECT_GT(field.lineFrom, field.labelX);
        EXPECT_GT(field.lineTo, field.lineFrom);
        end = field.lineTo;
    }
    EXPECT_LE(end, kRuleRight);
    // The first line starts at the title's left edge plus the label's width of 22 and the fixed
    // gap.
    EXPECT_DOUBLE_EQ(fields[0].lineFrom, kTitleX + 22.0 + kNameFieldLabelGap);
}

} // namespace
} // namespace quorvane
