#pragma once

// Small drawing steps shared by the composer's frame, title and question drawing. Positions
// arrive as doubles and are handed to the library as its 32-bit floats.

#include <hpdf.h>

#include <string>

namespace quorvane {

// One straight line, stroked as a path of its own.
inline void StrokeLine(HPDF_Page page, double fromX, double fromY, double toX, double toY) {
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(fromX), static_cast<HPDF_REAL>(fromY));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(toX), static_cast<HPDF_REAL>(toY));
    HPDF_Page_Stroke(page);
}

// One text object with its baseline starting at (x, y), in the page's current font and fill.
inline void ShowTextAt(HPDF_Page page, double x, double y, const std::string& text) {
    HPDF_Page_BeginText(page);
    HPDF_Page_MoveTextPos(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    HPDF_Page_ShowText(page, text.c_str());
    HPDF_Page_EndText(page);
}

} // namespace quorvane
