// Question numbers of four digits and more are drawn smaller, as wide as "999".
#include "PaperFixture.h"

#include "layout/PaperGeometry.h"
#include "layout/PaperStyle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quorvane {
namespace {

using namespace quorvane::testing;

constexpr double kTolerance = 1e-4; // the library writes five decimals

TEST(QuestionNumberSizeTest, NumbersUpTo999KeepTheFullSizeLongerOnesShrink) {
    struct Row {
        int number;
        int digits;
        float size;
    };
    const Row rows[] = {
        {1, 2, 18.0f},     {9, 2, 18.0f},     {10, 2, 18.0f},         {99, 2, 18.0f},
        {100, 3, 18.0f},   {999, 3, 18.0f},   {1000, 4, 13.5f},       {9999, 4, 13.5f},
        {10000, 5, 10.8f}, {160000, 6, 9.0f}, {2147483647, 10, 5.4f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        char text[16];
        std::snprintf(text, sizeof text, kQuestionNumberFormat, row.number);
        EXPECT_EQ(QuestionNumberDigits(row.number), static_cast<int>(std::string(text).size()));
        EXPECT_EQ(QuestionNumberDigits(row.number), row.digits);
        EXPECT_FLOAT_EQ(QuestionNumberFontSize(row.number), row.size);
        // Every number fits beside the question image.
        const double width = row.digits * kMarkDigitWidthEm * QuestionNumberFontSize(row.number);
        EXPECT_LE(width, kQuestionNumberRoom);
    }
    // Up to 999 the size is the specified one, bit for bit.
    EXPECT_EQ(QuestionNumberFontSize(999), kQuestionNumberFontSize);
    // The width measured in the library: without the shrinking, 1000 would not fit.
    EXPECT_GT(4 * kMarkDigitWidthEm * kQuestionNumberFontSize, kQuestionNumberRoom);
}

class QuestionNumberSizePdfTest : public PaperTest {};

TEST_F(QuestionNumberSizePdfTest, Question1000IsDrawnAt13Point5) {
    // Small questions without images: only numbers, stars and side marks are drawn.
    ExamList list;
    for (int i = 0; i < 1000; ++i) {
        list.push_back(MakeQuestion({30.0f}));
    }
    ExamPaperComposer composer;
    const PdfDocument pdf = Compose(composer, list, false, false);
    ASSERT_FALSE(pdf.pages.empty());

    struct Row {
        const char* number;
        int question; // 1-based
        double size;
    };
    const Row rows[] = {{"01", 1, 18.0}, {"999", 999, 18.0}, {"1000", 1000, 13.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        const SectionPlacement* exam = list[row.question - 1]->GetPlacement("exam");
        ASSERT_NE(exam, nullptr);
        const PdfPage& page = pdf.pages[exam->pageNumber - 1];
        const std::vector<PdfText> texts = TextsEqualTo(page, row.number);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(texts[0].size, row.size, kTolerance);
        EXPECT_EQ(texts[0].font, "DotumChe,Bold");
        // The left edge stays that of every other number.
        EXPECT_NEAR(texts[0].x, exam->x > kColumnTest ? kRightColumnMarkX : kLeftColumnMarkX,
                    kTolerance);
    }
}

} // namespace
} // namespace quorvane
