#include "layout/QuestionFlow.h"

#include "exam/SectionNames.h"
#include "layout/PaperGeometry.h"

#include <climits>
#include <cmath>
#include <span>
#include <vector>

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

bool HasObjectivePart(const CExamInfo& question) {
    return question.GetPrintHeight(kSectionObj) > 0.0f;
}

// A single block's image height as drawn (a question's: its question image alone).
float DrawnHeight(const SectionStep& step, const CExamInfo& question) {
    const bool isQuestion = step.section == kSectionQuestion;
    // A negative print height takes no room.
    return std::fmax(0.0f, question.GetPrintHeight(isQuestion ? kSectionExam : step.section) *
                               step.scale);
}

// The room a section takes in its column, for the fit test and the move of the cursor.
// Truncated: the print height cut to an integer ("question": the question and objective
// images together). Exact: what the images are drawn in, the space between them included.
// Both scaled, then raised to the step's minimum.
float LaidHeight(const SectionStep& step, const CExamInfo& question, HeightRule rule) {
    float height = 0.0f;
    if (rule == HeightRule::Truncated) {
        // A float times 1.0f is exact, so an unscaled section's arithmetic is untouched.
        height =
            static_cast<float>(TruncateHeight(question.GetPrintHeight(step.section))) * step.scale;
    } else if (step.section == kSectionQuestion && HasObjectivePart(question)) {
        height = (question.GetPrintHeight(kSectionExam) + question.GetPrintHeight(kSectionObj) +
                  kObjectiveSpace) *
                 step.scale;
    } else {
        height = DrawnHeight(step, question);
    }
    if (step.minimumHeight > 0.0f && height < step.minimumThreshold) {
        height = step.minimumHeight;
    }
    return height;
}

// The difference is rounded to float first and only then compared with the double limit, so
// a result of exactly 65.182 as a float (65.18199920654297) does not fit, while the float
// just above it does.
bool FitsBelow(float top, float height) {
    const float lowerEdge = top - height;
    return static_cast<double>(lowerEdge) >= kBottomLimit;
}

// The blocks of one section as they are to be recorded.
struct SectionBlocks {
    float x = 0.0f;
    float firstY = 0.0f; // lower edge of "exam" for a question, else of the section's block
    bool hasObjective = false;
    float objectiveY = 0.0f;

    float Bottom() const { return hasObjective ? objectiveY : firstY; }
};

// Lays a paper's questions out: the current page, the cursor and where pages come from.
class Flow {
public:
    Flow(const PaperDescription& paper, PageSource& pages, HPDF_Page page, LayoutCursor cursor)
        : paper(paper), grid(*paper.grid), pages(pages), page(page), cursor(cursor) {}

    HPDF_Page Page() const { return page; }
    LayoutCursor Cursor() const { return cursor; }

    bool TryPlace(const SectionStep& step, CExamInfo& question, std::int32_t pageCount) {
        const float height = LaidHeight(step, question, paper.heights);
        if (!FitsBelow(cursor.y, height)) {
            return false;
        }
        // The specified paper's block stands at the bottom of its room; an exact paper's at
        // the top, so that the marks hang from the room's top however short the image.
        const float block =
            paper.heights == HeightRule::Exact ? DrawnHeight(step, question) : height;
        const SectionBlocks blocks = Stack(step, question, block, step.scale);
        Record(step, question, pageCount, blocks, step.scale, height);
        return true;
    }

    // Places the step on the current page or, when it does not fit there, in the next column.
    void Place(const SectionStep& step, CExamInfo& question) {
        const bool tooTall = TallerThanAnyColumn(step, question);
        // Ends: a section that fits some empty column is placed at the latest at the top of a
        // later page, and a taller one at the first empty column, at most one advance away.
        for (;;) {
            if (TryPlace(step, question, pages.PageCount())) {
                return;
            }
            if (tooTall && AtColumnTop()) {
                PlaceShrunk(step, question);
                return;
            }
            NextColumn();
        }
    }

    // Places the steps [first, last] in one column when they fit one together: the cursor
    // moves on to the next column until they do, or until an empty column is reached that
    // still cannot hold them all, where they are placed one by one.
    void PlaceTogether(std::span<const SectionStep> steps, CExamInfo& question) {
        if (steps.size() > 1) {
            const float height = GroupHeight(steps, question);
            while (!FitsBelow(cursor.y, height) && !AtColumnTop()) {
                NextColumn();
            }
        }
        for (const SectionStep& step : steps) {
            Place(step, question);
            MakeGap(cursor, step.gapStepsAfter, paper.gapStep);
        }
    }

    void Gap(int steps) { MakeGap(cursor, steps, paper.gapStep); }

private:
    double Edge() const { return grid.edges[static_cast<std::size_t>(ColumnOf(grid, cursor.x))]; }

    // Stacks the section's blocks below the cursor. A single block moves the cursor by
    // `height`; a question with an objective part moves it by its two images and the space
    // between them instead, each multiplied by `scale`.
    SectionBlocks Stack(const SectionStep& step, const CExamInfo& question, float height,
                        float scale) const {
        SectionBlocks blocks;
        // Edge and indent are added in double and rounded once: 74.034271 and 337.596771 as
        // floats on the specified paper.
        blocks.x = static_cast<float>(step.indented ? Edge() + grid.indent : Edge());
        if (step.section == kSectionQuestion && HasObjectivePart(question)) {
            float y = cursor.y;
            y -= question.GetPrintHeight(kSectionExam) * scale;
            blocks.firstY = y;
            y -= question.GetPrintHeight(kSectionObj) * scale;
            y -= kObjectiveSpace * scale;
            blocks.hasObjective = true;
            blocks.objectiveY = y;
            return blocks;
        }
        blocks.firstY = cursor.y - height;
        return blocks;
    }

    // Records the blocks. The cursor goes to the lowest block; with exact heights also at
    // least `laid` below where it was, so that a block raised to its minimum keeps its room.
    void Record(const SectionStep& step, CExamInfo& question, std::int32_t pageCount,
                const SectionBlocks& blocks, float scale, float laid) {
        const std::string_view firstName =
            step.section == kSectionQuestion ? kSectionExam : step.section;
        question.SetPlacement(firstName, page, pageCount, blocks.x, blocks.firstY, scale);
        if (blocks.hasObjective) {
            question.SetPlacement(kSectionObj, page, pageCount, blocks.x, blocks.objectiveY, scale);
        }
        float bottom = blocks.Bottom();
        if (paper.heights == HeightRule::Exact) {
            bottom = std::fmin(bottom, cursor.y - laid);
        }
        cursor = LayoutCursor{blocks.x, bottom};
    }

    // A section that fails the fit test even at the top of a later page's column, the
    // tallest column there is: moving on would add pages without end.
    bool TallerThanAnyColumn(const SectionStep& step, const CExamInfo& question) const {
        return !FitsBelow(static_cast<float>(kColumnTop),
                          LaidHeight(step, question, paper.heights));
    }

    bool AtColumnTop() const { return cursor.y == ColumnTop(pages.PageCount()); }

    // The right neighbour column on this page, or the first column of a new page.
    void NextColumn() {
        const int column = ColumnOf(grid, cursor.x);
        if (column + 1 >= grid.count) {
            page = pages.AddPage();
            cursor = LayoutCursor{static_cast<float>(grid.edges[0]), ColumnTop(pages.PageCount())};
        } else {
            cursor =
                LayoutCursor{static_cast<float>(grid.edges[static_cast<std::size_t>(column + 1)]),
                             ColumnTop(pages.PageCount())};
        }
    }

    float GroupHeight(std::span<const SectionStep> steps, const CExamInfo& question) const {
        double height = 0.0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            height += LaidHeight(steps[i], question, paper.heights);
            if (i + 1 < steps.size()) {
                height += steps[i].gapStepsAfter * paper.gapStep;
            }
        }
        return static_cast<float>(height);
    }

    // Shrinks the section so that its images, drawn at their full (untruncated) heights, fit
    // between the cursor and the bottom limit, and records it with that scale.
    void PlaceShrunk(const SectionStep& step, CExamInfo& question) {
        const std::string_view drawnSection =
            step.section == kSectionQuestion ? kSectionExam : step.section;
        const float drawnHeight = question.GetPrintHeight(drawnSection);
        const float base = step.scale;
        const SectionBlocks whole = Stack(step, question, drawnHeight * base, base);
        const double extent = static_cast<double>(cursor.y) - static_cast<double>(whole.Bottom());
        const double room = static_cast<double>(cursor.y) - kBottomLimit;
        float scale = extent > room ? base * static_cast<float>(room / extent) : base;
        SectionBlocks blocks = Stack(step, question, drawnHeight * scale, scale);
        // Float rounding may leave the lower edge a hair below the limit.
        for (int i = 0;
             i < kMaxScaleAdjustments && static_cast<double>(blocks.Bottom()) < kBottomLimit; ++i) {
            scale = std::nextafter(scale, 0.0f);
            blocks = Stack(step, question, drawnHeight * scale, scale);
        }
        Record(step, question, pages.PageCount(), blocks, scale, 0.0f);
    }

    const PaperDescription& paper;
    const ColumnGrid& grid;
    PageSource& pages;
    HPDF_Page page;
    LayoutCursor cursor;
};

// Whether the step is laid out for this question on this paper.
bool StepWanted(const SectionStep& step, const FlowOptions& options) {
    if (step.section == kSectionAnswer) {
        return options.showAnswers;
    }
    if (step.section == kSectionExplain) {
        return options.showExplanations;
    }
    return true;
}

bool TextWanted(const PaperDescription& paper, const ExamList& examList, std::size_t index) {
    const CExamInfo& question = *examList[index];
    if (question.textKey <= 0) {
        return false;
    }
    if (!paper.textOncePerRun || index == 0) {
        return true;
    }
    const CExamInfo* previous = examList[index - 1].get();
    return previous == nullptr || previous->textKey != question.textKey;
}

} // namespace

float ColumnTop(std::int32_t pageCount) {
    return static_cast<float>(pageCount == 1 ? kFirstPageColumnTop : kColumnTop);
}

void MakeGap(LayoutCursor& cursor, int steps, double stepSize) {
    // The step is a double: each one is taken in double and rounded back to float once.
    for (int step = 0; step < steps; ++step) {
        const double lowered = static_cast<double>(cursor.y) - stepSize;
        if (!(lowered > 0.0)) {
            return;
        }
        cursor.y = static_cast<float>(lowered);
    }
}

void LayOutQuestions(ExamList& examList, const PaperDescription& paper, const FlowOptions& options,
                     PageSource& pages) {
    HPDF_Page first = pages.AddPage();
    Flow flow(paper, pages, first,
              LayoutCursor{static_cast<float>(paper.grid->edges[0]), ColumnTop(pages.PageCount())});
    std::vector<SectionStep> steps;
    for (std::size_t index = 0; index < examList.size(); ++index) {
        CExamInfo* question = examList[index].get();
        if (question == nullptr) {
            continue;
        }
        if (index > 0) {
            flow.Gap(paper.gapStepsBeforeQuestion);
        }
        steps.clear();
        for (const SectionStep& step : paper.steps) {
            const bool wanted = step.section == kSectionText ? TextWanted(paper, examList, index)
                                                             : StepWanted(step, options);
            if (wanted) {
                steps.push_back(step);
            }
        }
        // Runs of steps kept with the next one go together; the others one at a time.
        std::size_t start = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!steps[i].keepWithNext || i + 1 == steps.size()) {
                flow.PlaceTogether(std::span(steps).subspan(start, i + 1 - start), *question);
                start = i + 1;
            }
        }
    }
}

} // namespace quorvane
