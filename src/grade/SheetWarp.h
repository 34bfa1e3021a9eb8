#pragma once

// Mapping between the layout's points and a scan's pixels.

#include <opencv2/core.hpp>

namespace quorvane {

// A rectangle of the layout, in points, lower-left corner x, y.
struct PointRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Where the homography takes the layout point (x, y).
cv::Point2d MapPoint(const cv::Matx33d& toScan, double x, double y);

// The region of the scan under the layout rectangle, turned upright and resampled at
// pixelsPerPoint; what falls outside the scan is white.
cv::Mat WarpRegion(const cv::Mat& scan, const cv::Matx33d& toScan, const PointRect& region,
                   double pixelsPerPoint);

} // namespace quorvane
