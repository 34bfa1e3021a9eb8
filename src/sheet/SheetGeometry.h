#pragma once

// Every distance of the answer sheet, in PDF points (1/72 inch). The page's size comes from
// the caller; everything here is measured from its edges or from the parts above.

namespace quorvane {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double Mm(double millimetres) {
    return millimetres * kPointsPerMm;
}

// Registration marks: solid squares near the four corners, kMarkInset from both edges.
inline constexpr double kMarkSide = Mm(6.0);
inline constexpr double kMarkInset = Mm(10.0);
// Everything else keeps this far from the paper's edges (clear of the marks by 4 mm).
inline constexpr double kContentInset = kMarkInset + kMarkSide + Mm(4.0);

// QR code in the top right corner of the content: a module of 0.85 mm is 5 pixels at 150 dpi.
inline constexpr double kQrModule = Mm(0.85);
inline constexpr int kQrQuietModules = 4;
inline constexpr double kQrQuietZone = kQrQuietModules * kQrModule;

// Bubbles: circles 4.5 mm across.
inline constexpr double kBubbleRadius = Mm(4.5) / 2;
inline constexpr double kBubbleLineWidth = 0.8;

// Title block of page 1, baselines down from the content's top.
inline constexpr double kTitleDrop = 20.0;
inline constexpr double kSubtitleDrop = 40.0;
// Between the title text and the QR code's quiet zone, where the sheet's own label stands.
inline constexpr double kSheetLabelRoom = 70.0;
// The header of later pages: one line, down from the content's top.
inline constexpr double kPageHeaderDrop = 14.0;
// Between the QR code's quiet zone and what comes below it.
inline constexpr double kBelowQrGap = 4.0;

// Identity block of page 1: labels, then write-in boxes, then the bubble columns.
inline constexpr double kLabelDrop = 10.0; // from the block's top to a label's baseline
inline constexpr double kLabelRoom = 14.0; // from the block's top to the boxes
inline constexpr double kNameBoxWidth = 170.0;
inline constexpr double kNameBoxHeight = 26.0;
inline constexpr double kDigitColumnPitch = Mm(6.5);
inline constexpr double kDigitBoxInset = 1.5; // each side of a digit box, inside its column
inline constexpr double kDigitBoxHeight = 20.0;
inline constexpr double kDigitBubblesGap = 4.0;   // between the digit boxes and the bubbles
inline constexpr double kDigitBubblePitch = 15.5; // from one value's bubble to the next
inline constexpr double kDigitBubblesPad = 4.0;   // below the last bubble, inside its frame
inline constexpr int kDigitValues = 10;
inline constexpr double kIdFieldGap = 24.0; // between the name box and 반, 반 and 번호
// Form bubbles, in a row under the name box.
inline constexpr double kFormLabelDrop = 60.0; // from the block's top to the label's baseline
inline constexpr double kFormRowDrop = 78.0;   // from the block's top to the bubbles' centres
inline constexpr double kFormPitch = 34.0;
inline constexpr double kFormNameGap = 3.0;  // from a bubble's right to its form's name
inline constexpr double kFormNameDrop = 3.5; // from the bubbles' centres to the names' baseline
// The note on marking, under the name box (and the form row, with forms).
inline constexpr double kNoteDrop = 56.0;           // without forms
inline constexpr double kNoteDropWithForms = 108.0; // with forms
inline constexpr double kNoteLinePitch = 13.0;
// Between the identity block and the objective columns.
inline constexpr double kBlockGap = 14.0;

// Objective columns: a frame per column, the numbers in its left part, rows in groups of five.
inline constexpr int kRowsPerGroup = 5;
inline constexpr int kMaxRowsPerColumn = 25;
inline constexpr double kRowPitch = Mm(5.6);
inline constexpr double kGroupGap = 5.0;     // added between two groups, the rule in its middle
inline constexpr double kColumnPad = 4.0;    // above the first row and below the last one
inline constexpr double kColumnGutter = 8.0; // between two column frames
inline constexpr double kNumberRoom = 24.0;  // the numbers' part of a column
inline constexpr double kNumberGap = 4.0;    // from a number's right end to the divider
inline constexpr double kNumberDropBelowCentre = 3.5; // a row's number baseline, below its centre
inline constexpr double kChoicePitch = Mm(6.0);
inline constexpr double kChoicesPad = 4.0; // at least this on either side of the bubbles

// Write-in boxes of short-answer and descriptive questions, in columns across the content.
inline constexpr int kBoxColumns = 2;
inline constexpr double kBoxColumnGutter = 12.0;
// A column of boxes is made only where it can be at least this wide, its number included.
inline constexpr double kLeastBoxColumnWidth = 170.0;
inline constexpr double kBoxHeadingRoom = 18.0; // the heading's line above the first box
inline constexpr double kBoxLinePitch = 22.0;   // one writing line
inline constexpr int kShortAnswerLines = 1;
inline constexpr int kDescriptiveLines = 4;
inline constexpr double kBoxGap = 8.0;
inline constexpr double kBoxNumberDrop = 15.0; // from a box's top to its number's baseline

// The page number, centred between the bottom marks.
inline constexpr double kPageNumberBaseline = kMarkInset + kMarkSide / 2 - 3.0;

} // namespace quorvane
