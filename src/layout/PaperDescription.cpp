/*
 * Builds the constant tables that set the papers apart and turns a paper's sheet size and title
 * style into coordinates. Column grids, step lists and mark styles are compile-time constants;
 * each accessor gathers them into one static description, built on its first call and returned by
 * reference. The question flow walks a description's steps and asks ColumnOf which column its
 * cursor is in. Descriptions hold views of the step lists and pointers to the grids, so those must
 * have static lifetime. The initialisers are positional: reordering a struct's fields means
 * reordering the values here.
 */
#include "layout/PaperDescription.h"

#include "exam/SectionNames.h"
#include "layout/PaperGeometry.h"
#include "layout/PaperStyle.h"

namespace quorvane {

namespace {

// Two columns, as the specified paper has them.
constexpr ColumnGrid kTwoColumns{2,
                                 {kLeftColumnEdge, kRightColumnEdge},
                                 {kLeftColumnMarkX, kRightColumnMarkX},
                                 {kDividerX},
                                 kQuestionIndent};

// Column 0 gives the rules' left end, and kKeyColumns gives their right end: 51.012, 215.384,
// 379.757 and 544.129 with three columns.
constexpr double KeyDivider(int column) {
    return kRuleLeft + column * kKeyColumnPitch;
}

constexpr double KeyEdge(int column) {
    return KeyDivider(column) + kKeyColumnPadding;
}

// Columns beyond kKeyColumns are not read.
static_assert(kKeyColumns <= kMaxColumns);
// The pitch follows from kKeyColumns, so the fourth entries are ready for a count of 4; with 3
// they lie at or past the right rule. Marks start at the column's edge and the answers
// kKeyNumberIndent to their right.
constexpr ColumnGrid kKeyGrid{kKeyColumns,
                              {KeyEdge(0), KeyEdge(1), KeyEdge(2), KeyEdge(3)},
                              {KeyEdge(0), KeyEdge(1), KeyEdge(2), KeyEdge(3)},
                              {KeyDivider(1), KeyDivider(2), KeyDivider(3)},
                              kKeyNumberIndent};

constexpr MarkStyle kQuestionMarks{kQuestionNumberFontSize, kQuestionNumberDrop, true, true};

// The question block: question image and objective part, indented beside the marks, at
// least as tall as the marks.
constexpr SectionStep QuestionStep(bool keepWithNext = false) {
    // The threshold is above the minimum, so a laid height of 90.5 becomes 90, while 90.7 stays as
    // it is. An image 40 points high also takes 90, which leaves room for the side mark.
    return {kSectionQuestion,
            kGapStepsAfterQuestion,
            true,
            kQuestionImageWidth,
            1.0f,
            static_cast<float>(kMinimumQuestionHeight),
            kMinimumQuestionHeightThreshold,
            keepWithNext,
            true};
}

// No step here is kept with the next, so a column may end between any two of them.
constexpr SectionStep kTeacherSteps[] = {
    {kSectionText, kGapStepsAfterText, false, kColumnWidth},
    QuestionStep(),
    {kSectionAnswer, kGapStepsAfterAnswer, false, kColumnWidth},
    {kSectionExplain, kGapStepsAfterExplanation, false, kColumnWidth},
};

// A shared text never stands apart from the first question of its run.
constexpr SectionStep kStudentSteps[] = {
    {kSectionText, kGapStepsAfterText, false, kColumnWidth, 1.0f, 0.0f, 0.0, true},
    QuestionStep(),
};

// An answer and its explanation are never split across columns.
constexpr SectionStep kSolutionsSteps[] = {
    {kSectionAnswer, kGapStepsAfterAnswer, true, kColumnWidth, kSolutionsImageScale, 0.0f, 0.0,
     true, true},
    {kSectionExplain, kGapStepsAfterExplanation, true, kColumnWidth, kSolutionsImageScale},
};

// No gap follows the answer; the space between rows comes from the paper's gap before each
// question. The scale is about 0.58, so an answer 15 points high is drawn 8.7 high and its row is
// raised to 11.
constexpr SectionStep kKeySteps[] = {
    {kSectionAnswer, 0, true, kColumnWidth, kKeyImageScale, kKeyRowHeight, kKeyRowHeight, false,
     true},
};

// Large print: one column from the two-column paper's left edge, its marks where the left
// column's stand.
constexpr ColumnGrid kOneColumn{1, {kLeftColumnEdge}, {kLeftColumnMarkX}, {}, kLargePrintIndent};

constexpr auto kLarge = static_cast<float>(kLargePrintScale);

// Full-width and indented images end at the same right edge, inside the rules.
static_assert(kLeftColumnEdge + kColumnWidth * kLargePrintScale <= kRuleRight);
// The tolerance lets an edge that should land on the rule pass despite rounding in the double sum.
static_assert(kLeftColumnEdge + kLargePrintIndent + kQuestionImageWidth * kLargePrintScale <=
              kRuleRight + 1e-9);
// The widest number drawn at full size fits beside the question image.
static_assert(kFullSizeQuestionNumberDigits * kMarkDigitWidthEm * kQuestionNumberFontSize *
                  kLargePrintScale <=
              kLeftColumnEdge + kLargePrintIndent - kLeftColumnMarkX);

// Size and drop are multiplied here because the style's scale covers just the stars and the side
// mark.
constexpr MarkStyle kLargeQuestionMarks{static_cast<float>(kQuestionNumberFontSize * kLarge),
                                        kQuestionNumberDrop * kLargePrintScale, true, true,
                                        kLargePrintScale};
// FormBoxPlaceOf reads the scale and the subtitle lowering too, so changing them also moves and
// resizes a form's box.
constexpr TitleStyle kLargeTitle{kLargePrintTitleScale, kLargePrintTitleLowering,
                                 kLargePrintSubtitleLowering};

// LaidHeight compares heights after scaling, so minimum and threshold are enlarged as well; the
// same images then fall under the minimum as at normal size.
constexpr SectionStep kLargeStudentSteps[] = {
    {kSectionText, kGapStepsAfterText, false, kColumnWidth, kLarge, 0.0f, 0.0, true},
    {kSectionQuestion, kGapStepsAfterQuestion, true, kQuestionImageWidth, kLarge,
     static_cast<float>(kMinimumQuestionHeight * kLargePrintScale),
     kMinimumQuestionHeightThreshold * kLargePrintScale, false, true},
};

// The two scales multiply: the first narrows a full-width image to a question image's width, the
// second enlarges it, so it fits beside the indent as a large question image does.
constexpr SectionStep kLargeSolutionsSteps[] = {
    {kSectionAnswer, kGapStepsAfterAnswer, true, kColumnWidth, kSolutionsImageScale * kLarge, 0.0f,
     0.0, true, true},
    {kSectionExplain, kGapStepsAfterExplanation, true, kColumnWidth,
     kSolutionsImageScale * kLarge},
};

} // namespace

const PaperDescription& TeacherPaper() {
    static const PaperDescription paper{kTeacherSteps,  &kTwoColumns, kGapStepsBeforeQuestion,
                                        kGapStep,       false,        HeightRule::Truncated,
                                        kQuestionMarks, false,        {},
                                        {},             {}};
    return paper;
}

// Laying a text out once per run relies on the text step's keepWithNext, which holds it to the
// run's first question.
const PaperDescription& StudentPaper() {
    static const PaperDescription paper{kStudentSteps,  &kTwoColumns, kGapStepsBeforeQuestion,
                                        kGapStep,       true,         HeightRule::Exact,
                                        kQuestionMarks, true,         {},
                                        {},             {},
                                        true};
    return paper;
}

// The gap between answer and explanation counts when the pair is tested for fit: laid heights of
// 40 and 100 need 40 + 11.336 + 100 = 151.336 points.
const PaperDescription& SolutionsPaper() {
    static const PaperDescription paper{kSolutionsSteps,
                                        &kTwoColumns,
                                        kSolutionsGapStepsBeforeQuestion,
                                        kGapStep,
                                        false,
                                        HeightRule::Exact,
                                        {kQuestionNumberFontSize, kQuestionNumberDrop},
                                        false,
                                        kSolutionsLabel,
                                        {},
                                        {},
                                        true};
    return paper;
}

const PaperDescription& KeyPaper() {
    static const PaperDescription paper{
        kKeySteps, &kKeyGrid,         kKeyGapStepsBeforeQuestion,           kKeyGapStep,
        false,     HeightRule::Exact, {kKeyNumberFontSize, kKeyNumberDrop}, false,
        kKeyLabel, {}, {},
                                        true};
    return paper;
}

// With no steps the question flow would place nothing; the grid supplies the single column's edge.
// It is static because the description keeps its address.
const PaperDescription& FormMapPaper() {
    static constexpr ColumnGrid kTableColumn{1, {kLeftColumnEdge}, {kLeftColumnMarkX}, {}, 0.0};
    static const PaperDescription paper{{},    &kTableColumn,       0,  kGapStep,
                                        false, HeightRule::Exact, {}, false,
                                        kFormMapLabel, {}, {}};
    return paper;
}

// Gap counts match the two-column paper; the step itself is enlarged, so spacing grows with the
// images.
const PaperDescription& LargePrintStudentPaper() {
    static const PaperDescription paper{kLargeStudentSteps,
                                        &kOneColumn,
                                        kGapStepsBeforeQuestion,
                                        kGapStep * kLargePrintScale,
                                        true,
                                        HeightRule::Exact,
                                        kLargeQuestionMarks,
                                        true,
                                        {},
                                        kLargeTitle,
                                        {},
                                        true};
    return paper;
}

// Numbers match the large student paper in size and drop, but stars and side mark are off.
const PaperDescription& LargePrintSolutionsPaper() {
    static const PaperDescription paper{
        kLargeSolutionsSteps,
        &kOneColumn,
        kSolutionsGapStepsBeforeQuestion,
        kGapStep * kLargePrintScale,
        false,
        HeightRule::Exact,
        {kLargeQuestionMarks.numberSize, kLargeQuestionMarks.numberDrop, false, false,
         kLargePrintScale},
        false,
        kSolutionsLabel,
        kLargeTitle,
        {},
        true};
    return paper;
}

PaperDescription OnPage(const PaperDescription& paper, PageSize size) {
    // The copy shares the steps and grid with the original, whose own page stays unchanged for
    // other callers.
    PaperDescription onPage = paper;
    onPage.page = PageLayoutOf(size);
    return onPage;
}

// On A4 the lift is 0 and every sum below is the constant itself, exactly.
PageTops PageTopsOf(const PaperDescription& paper, bool firstPage) {
    // One lift for all three keeps their distances, such as the 10 points from rule to divider, on
    // every sheet.
    const double lift = paper.page.TopLift();
    return firstPage ? PageTops{kFirstPageTopRuleY + lift, kFirstPageDividerTop + lift,
                                kFirstPageColumnTop + lift}
                     : PageTops{kTopRuleY + lift, kDividerTop + lift, kColumnTop + lift};
}

// Y grows upwards, so a lowering is subtracted. The label and the name fields follow the sheet's
// height but not the title style.
TitleBlockPlaces TitleBlockPlacesOf(const PaperDescription& paper) {
    const double lift = paper.page.TopLift();
    return {kPaperLabelY + lift, kTitleY + lift - paper.title.titleLowering,
            kSubtitleY + lift - paper.title.subtitleLowering, kNameFieldsY + lift};
}

// The right edge stays on the rules' end, so a larger scale widens the box leftwards and shortens
// the title's room; the gap is not scaled. At scale 1 the left edge is 544.129 - 86 = 458.129 and
// the title may take 458.129 - 10 - 50 = 398.129.
FormBoxPlace FormBoxPlaceOf(const PaperDescription& paper) {
    const double scale = paper.title.scale;
    const double width = kFormBoxWidth * scale;
    return {kFormBoxRight - width,
            kFormBoxBottom + paper.page.TopLift() - paper.title.subtitleLowering,
            width,
            kFormBoxHeight * scale,
            kFormBoxRight - width - kFormBoxGap - kTitleX,
            static_cast<float>(kFormLabelFontSize * scale)};
}

// Dividers must ascend. The flow passes its cursor, whose x includes the indent after an indented
// block, so edge plus indent must not pass the next divider: 311.7405 + 25.856 = 337.597 is beyond
// 297.5705 and gives column 1. An x exactly on a divider belongs to the column on its left.
int ColumnOf(const ColumnGrid& grid, float x) {
    int column = 0;
    // The count is tested first, so a one-column grid reads no divider and the unused entries,
    // zero or filler, have no effect.
    while (column + 1 < grid.count &&
           static_cast<double>(x) > grid.dividers[static_cast<std::size_t>(column)]) {
        ++column;
    }
    return column;
}

} // namespace quorvane
