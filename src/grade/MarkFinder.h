#pragma once

// Finding the four solid square registration marks of a scanned answer sheet.

#include <opencv2/core.hpp>

#include <array>
#include <optional>

namespace quorvane {

struct FoundMarks {
    // The centres in scan pixels, by the corner of the image each is nearest: top left, top
    // right, bottom right, bottom left.
    std::array<cv::Point2d, 4> centres;
    // Grey levels of the paper and of the inside of the marks.
    double white = 255.0;
    double black = 0.0;
};

// Looks for solid squares of about markSide points (scale 0.7 to 1.4) near the four corners of
// an 8-bit grey scan of a page pageWidth by pageHeight points, at any of its four quarter
// turns. Nothing when a corner has none.
std::optional<FoundMarks> FindCornerMarks(const cv::Mat& gray, double pageWidth, double pageHeight,
                                          double markSide);

} // namespace quorvane
