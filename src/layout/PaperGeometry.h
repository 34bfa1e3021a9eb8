#pragma once

// Every coordinate, size and distance of the exam paper, in PDF points (1/72 inch) with the
// origin at the lower left corner of the page.
//
// The values are doubles on purpose. The layout cursor is a 32-bit float, and the paper's
// positions depend on where the arithmetic happens: a float cursor combined with one of these
// constants is computed in double and rounded back to float once, as written at each use.

namespace quorvane {

// A4 page.
inline constexpr double kPageWidth = 595.141;
inline constexpr double kPageHeight = 841.698;

// Page frame: two horizontal rules and a divider between the columns. The first page's top
// rule sits lower to leave room for the title block.
inline constexpr double kFrameLineWidth = 0.3;
inline constexpr double kRuleLeft = 51.012;
inline constexpr double kRuleRight = 544.129; // kPageWidth - kRuleLeft: equal side margins
inline constexpr double kBottomRuleY = 65.182;
inline constexpr double kFirstPageTopRuleY = 663.156;
inline constexpr double kTopRuleY = 776.516;
inline constexpr double kDividerX = 297.5705; // kPageWidth / 2
// The divider stops 10 points short of each rule.
inline constexpr double kFirstPageDividerTop = 653.156; // kFirstPageTopRuleY - 10
inline constexpr double kDividerTop = 766.516;          // kTopRuleY - 10
inline constexpr double kDividerBottom = 75.182;        // kBottomRuleY + 10

// Page number, below the bottom rule, starting 20 points left of the rules' right end.
inline constexpr double kPageNumberX = 524.129; // kRuleRight - 20
inline constexpr double kPageNumberY = 51.842;

// Title block on the first page, above its top rule.
inline constexpr double kTitleX = 50.0;
inline constexpr double kTitleY = 761.698;    // kPageHeight - 80
inline constexpr double kSubtitleY = 741.698; // kPageHeight - 100

// Question flow: two columns per page, filled from the top down to the bottom rule.
inline constexpr double kLeftColumnEdge = 48.178;
inline constexpr double kRightColumnEdge = 311.7405;
inline constexpr double kColumnTest = kDividerX;       // x beyond it means the right column
inline constexpr double kFirstPageColumnTop = 654.654; // kFirstPageTopRuleY - 8.502
inline constexpr double kColumnTop = 768.014;          // kTopRuleY - 8.502
inline constexpr double kBottomLimit = kBottomRuleY;   // a block's lower edge may touch it
// The question and objective images stand indented; the marks use the space to their left.
// Held exactly as this double: the indented edges round to floats from it.
inline constexpr double kQuestionIndent = 25.85627500000001;
// Vertical space between blocks, made in steps that never bring the cursor to 0 or below.
inline constexpr double kGapStep = 11.336;
inline constexpr int kGapStepsBeforeQuestion = 4;
inline constexpr int kGapStepsAfterText = 1;
inline constexpr int kGapStepsAfterQuestion = 2;
inline constexpr int kGapStepsAfterAnswer = 1;
inline constexpr int kGapStepsAfterExplanation = 1;
// A question block takes at least this much of its column: a truncated question height
// below the threshold is replaced by the minimum.
inline constexpr int kMinimumQuestionHeight = 90;
inline constexpr double kMinimumQuestionHeightThreshold = 90.688;
// Between the question image and the objective image. A float: the cursor moves by it in
// float arithmetic.
inline constexpr float kObjectiveSpace = 10.0f;

// Image widths; each image is drawn as high as its print height.
inline constexpr double kColumnWidth = 235.222; // text, answer and explanation images
// Question and objective images: kColumnWidth less the indent, so all images of a column
// end at the same right edge.
inline constexpr double kQuestionImageWidth = 209.365725;

// Marks in the indent left of the question image, measured down from that image's top.
inline constexpr double kLeftColumnMarkX = 42.51;
inline constexpr double kRightColumnMarkX = 306.0725;
inline constexpr double kQuestionNumberDrop = 14.17; // to the number's baseline
inline constexpr double kDifficultyMarkDrop = 28.34; // to the stars' baseline
inline constexpr double kSideMarkDrop = 62.348;      // to the side mark's lower edge
inline constexpr double kSideMarkSize = 25.506;      // width and height of the side mark
// From the marks' left edge to the question image: the width a question number may take.
inline constexpr double kQuestionNumberRoom =
    kLeftColumnEdge + kQuestionIndent - kLeftColumnMarkX; // 31.524275, the same in both columns

// The other papers of the exam share the page, frame and title block above.

// Solutions booklet: answer and explanation stand indented beside the question number, drawn
// as wide as a question image and scaled alike in height.
inline constexpr float kSolutionsImageScale =
    static_cast<float>(kQuestionImageWidth / kColumnWidth);
inline constexpr int kSolutionsGapStepsBeforeQuestion = 2;

// Answer key: kKeyColumns columns between the rules, each answer scaled to its column.
inline constexpr int kKeyColumns = 3;
inline constexpr double kKeyColumnPitch = (kRuleRight - kRuleLeft) / kKeyColumns;
// A column's blocks start this far right of its divider (or of the rules' left end).
inline constexpr double kKeyColumnPadding = 6.0;
// The question number stands in this indent, left of the answer image.
inline constexpr double kKeyNumberIndent = 16.0;
inline constexpr double kKeyImageWidth = kKeyColumnPitch - 2 * kKeyColumnPadding - kKeyNumberIndent;
inline constexpr float kKeyImageScale = static_cast<float>(kKeyImageWidth / kColumnWidth);
// Every answer takes at least one line of its number.
inline constexpr float kKeyRowHeight = 11.0f;
inline constexpr double kKeyNumberDrop = 8.0; // from the answer's top to the number's baseline
inline constexpr double kKeyGapStep = 3.0;    // between two answers
inline constexpr int kKeyGapStepsBeforeQuestion = 1;

// Name fields of the student paper, under the subtitle on the first page: a label, then a
// line to write on.
inline constexpr double kNameFieldsY = kFirstPageTopRuleY + 22; // the labels' baseline
inline constexpr double kNameFieldLineDrop = 3.0;               // the line, below the baseline
inline constexpr double kNameFieldLabelGap = 6.0;               // between a label and its line
inline constexpr double kNameFieldSpacing = 24.0;               // between a line and the next label
inline constexpr double kNameFieldLineWidth = 0.6;
inline constexpr double kNameLineLength = 170.0;
inline constexpr double kClassLineLength = 60.0;
inline constexpr double kNumberLineLength = 60.0;

// A paper's label ("빠른 정답") above the title.
inline constexpr double kPaperLabelY = kPageHeight - 48;

// A title or subtitle wider than this, from kTitleX, is drawn smaller so that it ends at the
// rules' right end.
inline constexpr double kTitleMaxWidth = kRuleRight - kTitleX;

// A form's label ("B형"): a box at the right end of the title block, its right edge on the
// rules' right end, spanning title and subtitle; the title stops short of it.
inline constexpr double kFormBoxWidth = 86.0;
inline constexpr double kFormBoxHeight = 50.0;
inline constexpr double kFormBoxRight = kRuleRight;
inline constexpr double kFormBoxBottom = kSubtitleY - 6.0;
inline constexpr double kFormBoxLineWidth = 2.0;
inline constexpr double kFormBoxGap = 10.0; // between the title's end and the box
inline constexpr double kFormTitleMaxWidth = kFormBoxRight - kFormBoxWidth - kFormBoxGap - kTitleX;
// The form map's table, from the rules' left end to their right end.
inline constexpr double kFormMapListWidth = 44.0;
inline constexpr double kFormMapFormWidth = 40.0;
inline constexpr double kFormMapTypeWidth = 50.0;
inline constexpr double kFormMapHeaderHeight = 20.0;
inline constexpr double kFormMapMinRowHeight = 18.0;
inline constexpr double kFormMapRowPadding = 3.0;  // above and below the answer image
inline constexpr double kFormMapCellPadding = 4.0; // left of a cell's text or image
inline constexpr double kFormMapTextDrop = 13.0;   // from a row's top to its texts' baseline
inline constexpr float kFormMapImageScale = 0.6f;  // of the answer image's full column width
inline constexpr double kFormMapTableTopGap = 6.0; // below the top rule
// The label beside every page number: boxed, its right edge this far left of the number.
inline constexpr double kPageFormLabelGap = 8.0;
inline constexpr double kPageFormBoxPadding = 3.0;

} // namespace quorvane
