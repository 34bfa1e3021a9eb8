#include "paper/QuestionFlow.h"

#include "exam/SectionNames.h"
#include "paper/PaperGeometry.h"

#include <climits>
#include <cmath>

namespace quorvane {

namespace {

// Enough one-ulp reductions of a shrink scale to absorb the rounding of a few float steps.
constexpr int kMaxScaleAdjustments = 64;

// Toward zero, as a C cast would; a height beyond int's range (a text height near INT_MAX
// rounds up as a float) is clamped instead of being converted with undefined behaviour.
int TruncateHeight(float height) {
    if (std::isnan(height)) {
        return 0;
    }
    if (height >= 2147483648.0f) {
        return INT_MAX;
    }
    if (height < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(height);
}

// The height the fit test uses and a single block moves the cursor by.
int LayoutHeight(std::string_view section, const CExamInfo& question) {
    int height = TruncateHeight(question.GetPrintHeight(section));
    if (section == kSectionQuestion && height < kMinimumQuestionHeightThreshold) {
        height = kMinimumQuestionHeight;
    }
    return height;
}

// The difference is rounded to float first and only then compared with the double limit, so
// a result of exactly 65.182 as a float (65.18199920654297) does not fit, while the float
// just above it does.
bool FitsBelow(float top, int height) {
    const float lowerEdge = top - static_cast<float>(height);
    return static_cast<double>(lowerEdge) >= kBottomLimit;
}

bool HasObjectivePart(const CExamInfo& question) {
    return question.GetPrintHeight(kSectionObj) > 0.0f;
}

float ColumnEdge(const LayoutCursor& cursor) {
    return static_cast<float>(InRightColumn(cursor) ? kRightColumnEdge : kLeftColumnEdge);
}

// Edge and indent are added in double and rounded once: 74.034271 and 337.596771 as floats.
float IndentedColumnEdge(const LayoutCursor& cursor) {
    const double edge = InRightColumn(cursor) ? kRightColumnEdge : kLeftColumnEdge;
    return static_cast<float>(edge + kQuestionIndent);
}

// The blocks of one section as they are to be recorded.
struct SectionBlocks {
    float x = 0.0f;
    float firstY = 0.0f; // lower edge of "exam" for a question, else of the section's block
    bool hasObjective = false;
    float objectiveY = 0.0f;

    float Bottom() const { return hasObjective ? objectiveY : firstY; }
};

// Stacks the section's blocks below the cursor. A single block moves the cursor by `height`;
// a question with an objective part moves it by its two images and the space between them
// instead. Every distance is multiplied by `scale`, which is 1 except for a shrunk section;
// a float times 1.0f is exact, so an ordinary section's arithmetic is untouched.
SectionBlocks StackSection(std::string_view section, const CExamInfo& question,
                           const LayoutCursor& cursor, float height, float scale) {
    SectionBlocks blocks;
    if (section == kSectionQuestion) {
        blocks.x = IndentedColumnEdge(cursor);
        if (HasObjectivePart(question)) {
            float y = cursor.y;
            y -= question.GetPrintHeight(kSectionExam) * scale;
            blocks.firstY = y;
            y -= question.GetPrintHeight(kSectionObj) * scale;
            y -= kObjectiveSpace * scale;
            blocks.hasObjective = true;
            blocks.objectiveY = y;
            return blocks;
        }
    } else {
        blocks.x = ColumnEdge(cursor);
    }
    blocks.firstY = cursor.y - height * scale;
    return blocks;
}

void RecordSection(HPDF_Page page, std::string_view section, CExamInfo& question,
                   std::int32_t pageCount, const SectionBlocks& blocks, float scale,
                   LayoutCursor& cursor) {
    const std::string_view firstName = section == kSectionQuestion ? kSectionExam : section;
    question.SetPlacement(firstName, page, pageCount, blocks.x, blocks.firstY, scale);
    if (blocks.hasObjective) {
        question.SetPlacement(kSectionObj, page, pageCount, blocks.x, blocks.objectiveY, scale);
    }
    cursor = LayoutCursor{blocks.x, blocks.Bottom()};
}

// A section that fails the fit test even at the top of a later page's column, the tallest
// column there is: moving on would add pages without end.
bool TallerThanAnyColumn(std::string_view section, const CExamInfo& question) {
    return !FitsBelow(static_cast<float>(kColumnTop), LayoutHeight(section, question));
}

bool AtColumnTop(const LayoutCursor& cursor, std::int32_t pageCount) {
    return cursor.y == ColumnTop(pageCount);
}

// Shrinks the section so that its images, drawn at their full (untruncated) heights, fit
// between the cursor and the bottom limit, and records it with that scale.
void PlaceShrunkSection(HPDF_Page page, std::string_view section, CExamInfo& question,
                        LayoutCursor& cursor, std::int32_t pageCount) {
    const std::string_view drawnSection = section == kSectionQuestion ? kSectionExam : section;
    const float drawnHeight = question.GetPrintHeight(drawnSection);
    const SectionBlocks whole = StackSection(section, question, cursor, drawnHeight, 1.0f);
    const double extent = static_cast<double>(cursor.y) - static_cast<double>(whole.Bottom());
    const double room = static_cast<double>(cursor.y) - kBottomLimit;
    float scale = extent > room ? static_cast<float>(room / extent) : 1.0f;
    SectionBlocks blocks = StackSection(section, question, cursor, drawnHeight, scale);
    // Float rounding may leave the lower edge a hair below the limit.
    for (int i = 0; i < kMaxScaleAdjustments && static_cast<double>(blocks.Bottom()) < kBottomLimit;
         ++i) {
        scale = std::nextafter(scale, 0.0f);
        blocks = StackSection(section, question, cursor, drawnHeight, scale);
    }
    RecordSection(page, section, question, pageCount, blocks, scale, cursor);
}

} // namespace

float ColumnTop(std::int32_t pageCount) {
    return static_cast<float>(pageCount == 1 ? kFirstPageColumnTop : kColumnTop);
}

bool InRightColumn(const LayoutCursor& cursor) {
    return static_cast<double>(cursor.x) > kColumnTest;
}

void MakeGap(LayoutCursor& cursor, int steps) {
    // The step is a double: each one is taken in double and rounded back to float once.
    for (int step = 0; step < steps; ++step) {
        const double lowered = static_cast<double>(cursor.y) - kGapStep;
        if (!(lowered > 0.0)) {
            return;
        }
        cursor.y = static_cast<float>(lowered);
    }
}

bool TryPlaceSection(HPDF_Page page, std::string_view section, CExamInfo& question,
                     LayoutCursor& cursor, std::int32_t pageCount) {
    const int height = LayoutHeight(section, question);
    if (!FitsBelow(cursor.y, height)) {
        return false;
    }
    const SectionBlocks blocks =
        StackSection(section, question, cursor, static_cast<float>(height), 1.0f);
    RecordSection(page, section, question, pageCount, blocks, 1.0f, cursor);
    return true;
}

HPDF_Page PlaceSection(HPDF_Page page, std::string_view section, CExamInfo& question,
                       LayoutCursor& cursor, PageSource& pages) {
    const bool tooTall = TallerThanAnyColumn(section, question);
    // Ends: a section that fits some empty column is placed at the latest at the top of a
    // later page, and a taller one at the first empty column, at most one advance away.
    for (;;) {
        if (TryPlaceSection(page, section, question, cursor, pages.PageCount())) {
            return page;
        }
        if (tooTall && AtColumnTop(cursor, pages.PageCount())) {
            PlaceShrunkSection(page, section, question, cursor, pages.PageCount());
            return page;
        }
        if (InRightColumn(cursor)) {
            page = pages.AddPage();
            cursor =
                LayoutCursor{static_cast<float>(kLeftColumnEdge), ColumnTop(pages.PageCount())};
        } else {
            cursor =
                LayoutCursor{static_cast<float>(kRightColumnEdge), ColumnTop(pages.PageCount())};
        }
    }
}

void LayOutQuestions(ExamList& examList, const FlowOptions& options, PageSource& pages) {
    HPDF_Page page = pages.AddPage();
    LayoutCursor cursor{static_cast<float>(kLeftColumnEdge), ColumnTop(pages.PageCount())};
    for (std::size_t index = 0; index < examList.size(); ++index) {
        CExamInfo* question = examList[index].get();
        if (question == nullptr) {
            continue;
        }
        if (index > 0) {
            MakeGap(cursor, kGapStepsBeforeQuestion);
        }
        if (question->textKey > 0) {
            page = PlaceSection(page, kSectionText, *question, cursor, pages);
            MakeGap(cursor, kGapStepsAfterText);
        }
        page = PlaceSection(page, kSectionQuestion, *question, cursor, pages);
        MakeGap(cursor, kGapStepsAfterQuestion);
        if (options.showAnswers) {
            page = PlaceSection(page, kSectionAnswer, *question, cursor, pages);
            MakeGap(cursor, kGapStepsAfterAnswer);
        }
        if (options.showExplanations) {
            page = PlaceSection(page, kSectionExplain, *question, cursor, pages);
            MakeGap(cursor, kGapStepsAfterExplanation);
        }
    }
}

} // namespace quorvane
