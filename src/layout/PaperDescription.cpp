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

constexpr double KeyDivider(int column) {
    return kRuleLeft + column * kKeyColumnPitch;
}

constexpr double KeyEdge(int column) {
    return KeyDivider(column) + kKeyColumnPadding;
}

// Columns beyond kKeyColumns are not read.
static_assert(kKeyColumns <= kMaxColumns);
constexpr ColumnGrid kKeyGrid{kKeyColumns,
                              {KeyEdge(0), KeyEdge(1), KeyEdge(2), KeyEdge(3)},
                              {KeyEdge(0), KeyEdge(1), KeyEdge(2), KeyEdge(3)},
                              {KeyDivider(1), KeyDivider(2), KeyDivider(3)},
                              kKeyNumberIndent};

constexpr MarkStyle kQuestionMarks{kQuestionNumberFontSize, kQuestionNumberDrop, true, true};

// The question block: question image and objective part, indented beside the marks, at
// least as tall as the marks.
constexpr SectionStep QuestionStep(bool keepWithNext = false) {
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

constexpr SectionStep kKeySteps[] = {
    {kSectionAnswer, 0, true, kColumnWidth, kKeyImageScale, kKeyRowHeight, kKeyRowHeight, false,
     true},
};

} // namespace

const PaperDescription& TeacherPaper() {
    static const PaperDescription paper{kTeacherSteps,  &kTwoColumns, kGapStepsBeforeQuestion,
                                        kGapStep,       false,        HeightRule::Truncated,
                                        kQuestionMarks, false,        {}};
    return paper;
}

const PaperDescription& StudentPaper() {
    static const PaperDescription paper{kStudentSteps,
                                        &kTwoColumns,
                                        kGapStepsBeforeQuestion,
                                        kGapStep,
                                        true,
                                        HeightRule::Exact,
                                        kQuestionMarks,
                                        true,
                                        {},
                                        true};
    return paper;
}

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
                                        true};
    return paper;
}

const PaperDescription& KeyPaper() {
    static const PaperDescription paper{kKeySteps,
                                        &kKeyGrid,
                                        kKeyGapStepsBeforeQuestion,
                                        kKeyGapStep,
                                        false,
                                        HeightRule::Exact,
                                        {kKeyNumberFontSize, kKeyNumberDrop},
                                        false,
                                        kKeyLabel,
                                        true};
    return paper;
}

const PaperDescription& FormMapPaper() {
    static constexpr ColumnGrid kOneColumn{1, {kLeftColumnEdge}, {kLeftColumnMarkX}, {}, 0.0};
    static const PaperDescription paper{{},    &kOneColumn,       0,  kGapStep,
                                        false, HeightRule::Exact, {}, false,
                                        kFormMapLabel};
    return paper;
}

int ColumnOf(const ColumnGrid& grid, float x) {
    int column = 0;
    while (column + 1 < grid.count &&
           static_cast<double>(x) > grid.dividers[static_cast<std::size_t>(column)]) {
        ++column;
    }
    return column;
}

} // namespace quorvane
