#pragma once

// The arithmetic of the first page's title block, apart from the drawing: how large a text
// may be drawn, and where the student paper's name fields go.

#include <array>

namespace quorvane {

// The font size at which a text fits `available` points: `size` when its width at that size
// (widthAtSize) fits, else the largest size a little below the proportional one, so that the
// rounding of the size cannot make the text overrun. An empty text keeps its size.
float FittedFontSize(float size, double widthAtSize, double available);

// One write-in field: its label's text position and the line to write on.
struct NameField {
    double labelX = 0.0;
    double lineFrom = 0.0;
    double lineTo = 0.0;
};

// Name, class and number, side by side from the title's left edge on one baseline; each line
// starts after its label, whose widths (in points) are given in that order.
std::array<NameField, 3> LayOutNameFields(const std::array<double, 3>& labelWidths);

} // namespace quorvane
