#pragma once

#include "sheet/AnswerSheet.h"

#include <string>

namespace quorvane {

inline constexpr char kSheetLayoutFormat[] = "quorvane-answer-sheet/1";

// The layout file of a sheet: UTF-8 JSON with its format, exam id, title, choices, questions,
// forms and, per page, its size, marks, QR code, bubbles, form bubbles, class and number
// bubbles and write-in boxes, in PDF points from the page's lower-left corner (the drawing's
// texts, rules and frames are not in it). Coordinates carry three decimals; a title that is
// not valid UTF-8 is written with U+FFFD in place of each bad byte.
std::string SheetLayoutJson(const AnswerSheet& sheet);

} // namespace quorvane
