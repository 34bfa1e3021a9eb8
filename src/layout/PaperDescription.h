#pragma once

// What makes one paper of an exam differ from another, as data that the one question flow and
// the one drawing pass read: the columns of its pages, which sections every question has and
// in which order, what is kept together, and what stands beside a question's first block.

#include "layout/PageSize.h"
#include "layout/PaperGeometry.h"

#include <array>
#include <span>
#include <string_view>

namespace quorvane {

inline constexpr int kMaxColumns = 4;

// The columns of a page. The dividers are both the frame's vertical lines and the column
// test: a block whose x lies beyond dividers[i] is in column i + 1 or a later one.
struct ColumnGrid {
    int count = 0;                           // 1 to kMaxColumns
    std::array<double, kMaxColumns> edges{}; // left edge of each column
    std::array<double, kMaxColumns> markX{}; // x of the marks (number, stars, side mark)
    std::array<double, kMaxColumns - 1> dividers{};
    double indent = 0.0; // an indented block starts this far right of its column's edge
};

// One section of every question, in the order the paper lays them out.
struct SectionStep {
    std::string_view section; // "text", "question", "answer" or "explain"
    int gapStepsAfter = 0;
    bool indented = false; // the marks stand in the indent, left of the block
    double width = 0.0;    // the images' drawn width at scale 1, PDF points
    float scale = 1.0f;    // the section is laid out and drawn this much smaller
    // A block laid shorter than the threshold takes the minimum height instead (points, after
    // scaling); no minimum when it is 0.
    float minimumHeight = 0.0f;
    double minimumThreshold = 0.0;
    // Laid out in the same column as the next step of the question: when both do not fit the
    // rest of a column, both move on (unless together they are taller than an empty column).
    bool keepWithNext = false;
    // The question's number (and stars and side mark where the paper has them) stand beside
    // this step's first image.
    bool carriesMarks = false;
};

// What stands beside the block that carries the marks, measured down from its top edge.
struct MarkStyle {
    float numberSize = 0.0f; // the question number's font size
    double numberDrop = 0.0; // to the number's baseline
    bool difficulty = false; // the stars, below the number
    bool sideMark = false;   // the side mark image, below the stars
    // The stars' size and drop and the side mark's size and drop are this many times those of
    // the two-column paper (numberSize and numberDrop are given as they are).
    double scale = 1.0;
};

// The first page's title block: its texts drawn `scale` times their sizes, the baselines
// lowered by these many points to leave room for the larger texts.
struct TitleStyle {
    float scale = 1.0f;
    double titleLowering = 0.0;
    double subtitleLowering = 0.0;
};

// How a section's height is laid out.
enum class HeightRule {
    // As the specified paper does: integer heights, an objective part's 10 points left out
    // of the fit test.
    Truncated,
    // Every block takes exactly the room it is drawn in, so nothing stands on the next block
    // or below the bottom rule.
    Exact,
};

struct PaperDescription {
    std::span<const SectionStep> steps;
    const ColumnGrid* grid = nullptr;
    int gapStepsBeforeQuestion = 0;
    double gapStep = 0.0; // points per gap step
    // A shared text is laid out once for a run of consecutive questions with the same
    // text_key, with the run's first question; otherwise every such question has its copy.
    bool textOncePerRun = false;
    HeightRule heights = HeightRule::Truncated;
    MarkStyle marks;
    // Write-in fields for name, class and number under the subtitle on the first page.
    bool nameFields = false;
    // CP949 text drawn above the title on the first page; empty: none.
    std::string_view label;
    TitleStyle title;
    // The sheet the paper is drawn on. Whatever the sheet, the paper is laid out in the A4
    // page's units; only what is measured from the page's top follows the sheet's height.
    PageLayout page;
    // An image that cannot be loaded is drawn as a framed placeholder naming its file, so
    // the printed paper shows the gap; otherwise its place stays blank.
    bool imagePlaceholders = false;
};

// The specified paper: questions with their answers and explanations inline.
const PaperDescription& TeacherPaper();
// Shared texts and questions only, with the name fields.
const PaperDescription& StudentPaper();
// Every question's number, answer and explanation, kept together.
const PaperDescription& SolutionsPaper();
// Every question's number and answer, small, in several columns.
const PaperDescription& KeyPaper();

// The form map: one table across the page, under a label and the title.
const PaperDescription& FormMapPaper();

// Large print, for readers with low vision: the student paper and the solutions booklet in one
// column across the page, their images, marks, gaps and title block enlarged.
const PaperDescription& LargePrintStudentPaper();
const PaperDescription& LargePrintSolutionsPaper();

// The paper drawn on a sheet of that size: a copy of `paper` with its page set.
PaperDescription OnPage(const PaperDescription& paper, PageSize size);

// Where the parts measured down from the page's top stand on the paper's sheet, in layout units.
struct PageTops {
    double topRuleY = 0.0;
    double dividerTop = 0.0;
    double columnTop = 0.0;
};
// The first page's are lower, leaving room for the title block.
PageTops PageTopsOf(const PaperDescription& paper, bool firstPage);

// The title block's baselines on the first page, in layout units.
struct TitleBlockPlaces {
    double labelY = 0.0;
    double titleY = 0.0;
    double subtitleY = 0.0;
    double nameFieldsY = 0.0;
};
TitleBlockPlaces TitleBlockPlacesOf(const PaperDescription& paper);

// A form's boxed label at the right end of the title block, in layout units: as large as the
// title block's texts and lowered with the subtitle.
struct FormBoxPlace {
    double left = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;
    double titleMaxWidth = 0.0; // the title and subtitle stop short of the box
    float labelSize = 0.0f;     // the label's largest font size
};
FormBoxPlace FormBoxPlaceOf(const PaperDescription& paper);

// The column (0-based) of a block whose left edge is x.
int ColumnOf(const ColumnGrid& grid, float x);

} // namespace quorvane
