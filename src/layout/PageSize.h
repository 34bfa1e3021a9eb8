#pragma once

// The sheet a paper is printed on. Every paper is laid out in the units of the A4 page
// (PaperGeometry.h) and drawn scaled to the sheet by the ratio of the page widths, so that a
// larger sheet holds an enlarged paper whose texts and images stay vector and sharp. A sheet
// relatively taller or shorter than A4 gets its columns longer or shorter by the difference.

#include "layout/PaperGeometry.h"

#include <optional>
#include <string_view>

namespace quorvane {

enum class PageSize {
    A4,
    B4,     // 257 x 364 mm, the size Korean schools call B4
    A3,     // 297 x 420 mm
    Letter, // 8.5 x 11 in
};

inline constexpr PageSize kAllPageSizes[] = {PageSize::A4, PageSize::B4, PageSize::A3,
                                             PageSize::Letter};

// "A4", "B4", "A3", "Letter".
std::string_view PageSizeName(PageSize size);
// The size of one of those names, compared without regard to case; nullopt for anything else.
std::optional<PageSize> PageSizeFromName(std::string_view name);

// A sheet and how the layout's A4 units map onto it; A4 unless given.
struct PageLayout {
    double width = kPageWidth;   // the sheet, PDF points
    double height = kPageHeight; // the sheet, PDF points
    double scale = 1.0;          // sheet points per layout unit: width / the A4 page's width
    // The sheet's height in layout units.
    double UnitHeight() const { return height / scale; }
    // How much higher than on A4 everything measured from the page's top stands, in layout
    // units: 0 on A4, negative on a relatively shorter sheet such as Letter.
    double TopLift() const;
};

// The sheet of that size. A4 is the paper's own page, exactly, with a scale of 1.
PageLayout PageLayoutOf(PageSize size);

} // namespace quorvane
