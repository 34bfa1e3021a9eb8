#pragma once

#include <cmath>

// How the sample images relate to the paper they are printed on. The composer draws question
// and objective images 209.365725 pt wide (indented) and text, answer and explanation images
// 235.222 pt wide (a full column); rendering every image at one resolution keeps the type the
// same size on paper in all of them.
namespace quorvane::samplegen {

constexpr double kColumnWidthPt = 235.222;
constexpr double kQuestionWidthPt = 209.365725;

// A full column is rendered 1000 px wide, about 306 pixels per inch on paper.
constexpr int kColumnWidthPx = 1000;
constexpr double kPixelsPerPoint = kColumnWidthPx / kColumnWidthPt;
// 209.365725 pt at the same resolution is 890.08 px.
constexpr int kQuestionWidthPx = 890;

// The exam list gives print heights in units the reader multiplies by this factor.
constexpr double kListHeightScale = 0.228815;

// Pixels for a length in points at the rendering resolution.
inline double Px(double points) {
    return points * kPixelsPerPoint;
}

// The exam list's print height for an image heightPx tall and widthPx wide that the paper
// draws drawnWidthPt wide: the value whose scaled height keeps the image's aspect ratio.
inline int ListPrintHeight(int heightPx, int widthPx, double drawnWidthPt) {
    const double drawnHeightPt = heightPx * drawnWidthPt / widthPx;
    return static_cast<int>(std::lround(drawnHeightPt / kListHeightScale));
}

// The shared text block's height, which the list gives in points, unscaled.
inline int TextPrintHeight(int heightPx) {
    return static_cast<int>(std::lround(heightPx * kColumnWidthPt / kColumnWidthPx));
}

} // namespace quorvane::samplegen
