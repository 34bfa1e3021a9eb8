#include "grade/MarkFinder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane {

namespace {

// The marks are looked for in a copy scaled to this many pixels per point (72 dpi): enough for
// a 5 mm square to be 14 pixels wide, and cheap at any scan resolution.
constexpr double kSearchPixelsPerPoint = 1.0;
// How far a mark's side may differ from the layout's, for a scan scaled 90 to 110 % and some
// blur; the ends are wide on purpose, the fill and shape tests do the refusing.
constexpr double kMinSideRatio = 0.7;
constexpr double kMaxSideRatio = 1.4;
// Shorter over longer side of the square's bounding rotated rectangle.
constexpr double kMinAspect = 0.75;
// Share of the rotated rectangle that is ink: a solid square, not a ring or a QR finder.
constexpr double kMinFill = 0.85;
// A corner's mark lies within this share of the image diagonal from the image's corner.
constexpr double kMaxCornerDistance = 0.3;
// The refined centre is looked for within this many mark sides of the rough one.
constexpr double kRefineWindowSides = 1.0;
// The black level is read over the middle of the mark, this share of its side.
constexpr double kBlackCoreShare = 0.5;
constexpr double kFullPercent = 100.0;
constexpr double kWhitePercentile = 75.0;
constexpr int kGrayLevels = 256;

// The grey level below which the given share of pixels lie.
double Percentile(const cv::Mat& gray, double percent) {
    std::array<int, kGrayLevels> counts{};
    for (int row = 0; row < gray.rows; ++row) {
        const std::uint8_t* pixel = gray.ptr<std::uint8_t>(row);
        for (int column = 0; column < gray.cols; ++column) {
            ++counts[pixel[column]];
        }
    }
    const double wanted = gray.total() * percent / kFullPercent;
    double seen = 0.0;
    for (int level = 0; level < kGrayLevels; ++level) {
        seen += counts[static_cast<std::size_t>(level)];
        if (seen >= wanted) {
            return level;
        }
    }
    return kGrayLevels - 1;
}

// The centroid of the largest dark shape in a window around a rough centre, at full resolution.
std::optional<cv::Point2d> RefineCentre(const cv::Mat& gray, cv::Point2d rough, double side) {
    const double half = side * kRefineWindowSides;
    const cv::Rect window =
        cv::Rect(
            cv::Point(static_cast<int>(rough.x - half), static_cast<int>(rough.y - half)),
            cv::Point(static_cast<int>(rough.x + half) + 1, static_cast<int>(rough.y + half) + 1)) &
        cv::Rect(0, 0, gray.cols, gray.rows);
    if (window.empty()) {
        return std::nullopt;
    }
    cv::Mat binary;
    cv::threshold(gray(window), binary, 0, UCHAR_MAX, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    double bestArea = 0.0;
    std::optional<cv::Point2d> centre;
    for (const auto& contour : contours) {
        const cv::Moments moments = cv::moments(contour);
        if (moments.m00 > bestArea) {
            bestArea = moments.m00;
            centre = cv::Point2d(window.x + moments.m10 / moments.m00,
                                 window.y + moments.m01 / moments.m00);
        }
    }
    return centre;
}

double CoreMean(const cv::Mat& gray, cv::Point2d centre, double side) {
    const double half = side * kBlackCoreShare / 2.0;
    const cv::Rect core =
        cv::Rect(cv::Point(static_cast<int>(centre.x - half), static_cast<int>(centre.y - half)),
                 cv::Point(static_cast<int>(centre.x + half) + 1,
                           static_cast<int>(centre.y + half) + 1)) &
        cv::Rect(0, 0, gray.cols, gray.rows);
    return core.empty() ? 0.0 : cv::mean(gray(core))[0];
}

} // namespace

std::optional<FoundMarks> FindCornerMarks(const cv::Mat& gray, double pageWidth, double pageHeight,
                                          double markSide) {
    if (gray.empty() || gray.type() != CV_8UC1 || pageWidth <= 0.0 || pageHeight <= 0.0) {
        return std::nullopt;
    }
    // Scan pixels per point, whichever way the page lies in the image.
    const double scale = (gray.cols + gray.rows) / (pageWidth + pageHeight);
    const double shrink = std::min(1.0, kSearchPixelsPerPoint / scale);
    cv::Mat small;
    cv::resize(gray, small, cv::Size(), shrink, shrink, cv::INTER_AREA);

    cv::Mat binary;
    cv::threshold(small, binary, 0, UCHAR_MAX, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    // Speckle goes; a mark, many pixels wide, stays.
    cv::morphologyEx(binary, binary, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);

    const double expected = markSide * scale * shrink;
    std::vector<cv::Point2d> candidates;
    for (const auto& contour : contours) {
        const cv::RotatedRect box = cv::minAreaRect(contour);
        const double width = box.size.width;
        const double height = box.size.height;
        const double side = std::sqrt(width * height);
        if (side < expected * kMinSideRatio || side > expected * kMaxSideRatio ||
            std::min(width, height) < kMinAspect * std::max(width, height)) {
            continue;
        }
        const cv::Rect bounds = cv::boundingRect(contour) & cv::Rect(0, 0, small.cols, small.rows);
        const double ink = cv::countNonZero(binary(bounds));
        if (ink < kMinFill * width * height) {
            continue;
        }
        candidates.emplace_back(box.center.x / shrink, box.center.y / shrink);
    }

    const std::array<cv::Point2d, 4> corners = {cv::Point2d(0.0, 0.0), cv::Point2d(gray.cols, 0.0),
                                                cv::Point2d(gray.cols, gray.rows),
                                                cv::Point2d(0.0, gray.rows)};
    const double reach = kMaxCornerDistance * std::hypot(gray.cols, gray.rows);
    FoundMarks found;
    double black = 0.0;
    std::vector<const cv::Point2d*> picked;
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        const cv::Point2d* nearest = nullptr;
        double distance = reach;
        for (const cv::Point2d& candidate : candidates) {
            const double away = cv::norm(candidate - corners[corner]);
            if (away < distance) {
                distance = away;
                nearest = &candidate;
            }
        }
        // A mark nearest to two corners is not two marks.
        if (nearest == nullptr ||
            std::find(picked.begin(), picked.end(), nearest) != picked.end()) {
            return std::nullopt;
        }
        picked.push_back(nearest);
        const std::optional<cv::Point2d> refined = RefineCentre(gray, *nearest, markSide * scale);
        found.centres[corner] = refined.value_or(*nearest);
        black += CoreMean(gray, found.centres[corner], markSide * scale);
    }
    found.black = black / static_cast<double>(corners.size());
    found.white = Percentile(small, kWhitePercentile);
    if (found.white <= found.black) {
        return std::nullopt;
    }
    return found;
}

} // namespace quorvane
