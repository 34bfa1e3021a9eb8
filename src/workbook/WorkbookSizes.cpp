#include "workbook/WorkbookSizes.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Spreadsheets draw a column of n characters n * 7 + 5 pixels wide in the default font.
constexpr double kPixelsPerChar = 7;
constexpr double kColumnPixelMargin = 5;

} // namespace

double TextChars(std::string_view utf8) {
    double chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            chars += 1;
        } else if (byte >= 0xE0) {
            chars += 2; // three- and four-byte characters: Hangul, CJK, symbols
        } else if (byte >= 0xC0) {
            chars += 1;
        }
    }
    return chars;
}

double ColumnPixels(double chars) {
    return std::floor(chars * kPixelsPerChar + kColumnPixelMargin);
}

int WrappedLines(std::string_view utf8, double columnChars) {
    int lines = 0;
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        const double chars = TextChars(utf8.substr(0, end));
        const double room = std::max(1.0, columnChars - kColumnPaddingChars / 2);
        lines += std::max(1, static_cast<int>(std::ceil(chars / room)));
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    }
    return lines;
}

} // namespace quorvane
