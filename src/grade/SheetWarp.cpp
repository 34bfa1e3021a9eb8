/*
 * Converts layout points to scan pixels through a homography, for single points in MapPoint and
 * for whole rectangles in WarpRegion.
 */
#include "grade/SheetWarp.h"

#include <opencv2/imgproc.hpp>

#include <climits>
#include <cmath>

namespace quorvane {

cv::Point2d MapPoint(const cv::Matx33d& toScan, double x, double y) {
    const cv::Vec3d mapped = toScan * cv::Vec3d(x, y, 1.0);
    // Dividing by the third component applies the perspective; it must not be zero.
    return {mapped[0] / mapped[2], mapped[1] / mapped[2]};
}

cv::Mat WarpRegion(const cv::Mat& scan, const cv::Matx33d& toScan, const PointRect& region,
                   double pixelsPerPoint) {
    const int width = std::max(1, static_cast<int>(std::lround(region.width * pixelsPerPoint)));
    const int height = std::max(1, static_cast<int>(std::lround(region.height * pixelsPerPoint)));
    // Output pixel (u, v) is the layout point (x + u / ppp, top - v / ppp): rows run down.
    const cv::Matx33d fromOutput(1.0 / pixelsPerPoint, 0.0, region.x, 0.0, -1.0 / pixelsPerPoint,
                                 region.y + region.height, 0.0, 0.0, 1.0);
    cv::Mat out;
    // The product applies fromOutput first, so it maps output pixels to scan pixels;
    // WARP_INVERSE_MAP makes OpenCV use it as given instead of inverting it.
    cv::warpPerspective(scan, out, cv::Mat(toScan * fromOutput), cv::Size(width, height),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                        cv::Scalar::all(UCHAR_MAX));
    return out;
}

} // namespace quorvane
