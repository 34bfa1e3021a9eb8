#pragma once

// How wide and high a workbook's cells are drawn, the arithmetic of fitting texts and images
// into them. Widths are in character units of the default font (as column widths are given),
// heights in points (as row heights are given).

#include <string_view>

namespace quorvane {

// A column never narrower or wider than these, in characters.
inline constexpr double kMinColumnChars = 6;
inline constexpr double kMaxColumnChars = 48;
// Room either side of a cell's text, in characters.
inline constexpr double kColumnPaddingChars = 2;
// The answer image column, in characters, and the tallest an answer image is drawn, in points.
inline constexpr double kImageColumnChars = 40;
inline constexpr double kMaxImageHeightPoints = 60;
// One line of text, and the least a row is high, in points.
inline constexpr double kLineHeightPoints = 15;
// Pixels per point on the sheet (96 per inch).
inline constexpr double kPixelsPerPoint = 96.0 / 72.0;

// The width of a text in characters of the default font: a wide (East Asian) character counts
// two, any other one.
double TextChars(std::string_view utf8);

// The pixels a column of that width takes, as spreadsheets draw it.
double ColumnPixels(double chars);

// The lines a text takes in a column of that width once wrapped (at least 1, 0 for no text).
int WrappedLines(std::string_view utf8, double columnChars);

} // namespace quorvane
