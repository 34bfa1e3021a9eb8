/*
 * Turns a registered grey scan into row readings. MeasureDarkness maps sheet circles onto the scan
 * and scores each from 0 (white level) to 1 (black level); EmptyDarkness takes a capped median of
 * such scores; ReadRow sorts one row's darkness values into marked, faint and empty. The functions
 * share no state, so the caller carries values from one to the next.
 */
#include "grade/BubbleReading.h"

#include "grade/SheetWarp.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Only the middle of a bubble is measured, clear of its ring even with a fit that is off by a
// little and a blurred ring.
constexpr double kInsideShare = 0.6;

} // namespace

std::vector<double> MeasureDarkness(const cv::Mat& gray, const Registration& registration,
                                    const std::vector<SheetCircle>& circles) {
    std::vector<double> darkness;
    darkness.reserve(circles.size());
    // At least 1, so equal levels cannot divide by zero. With white 230 and black 30, a mean of
    // 130 scores 100 / 200 = 0.5.
    const double range = std::max(1.0, registration.white - registration.black);
    for (const SheetCircle& circle : circles) {
        const cv::Point2d centre = MapPoint(registration.toScan, circle.x, circle.y);
        // The local scale, from where the homography takes two radii.
        const double across =
            cv::norm(MapPoint(registration.toScan, circle.x + circle.r, circle.y) - centre);
        const double down =
            cv::norm(MapPoint(registration.toScan, circle.x, circle.y + circle.r) - centre);
        // The geometric mean evens out unequal scales: radii of 10 and 14.4 pixels give 12, so 7.2
        // is measured.
        const double radius = kInsideShare * std::sqrt(across * down);
        const double radiusSquared = radius * radius;
        // Clipped to the image; for a circle wholly outside it the loops do not run and count
        // stays 0.
        const int top = std::max(0, static_cast<int>(std::floor(centre.y - radius)));
        const int bottom = std::min(gray.rows - 1, static_cast<int>(std::ceil(centre.y + radius)));
        const int left = std::max(0, static_cast<int>(std::floor(centre.x - radius)));
        const int right = std::min(gray.cols - 1, static_cast<int>(std::ceil(centre.x + radius)));
        double sum = 0.0;
        int count = 0;
        for (int row = top; row <= bottom; ++row) {
            const std::uint8_t* pixels = gray.ptr<std::uint8_t>(row);
            const double dy = row - centre.y;
            for (int column = left; column <= right; ++column) {
                const double dx = column - centre.x;
                if (dx * dx + dy * dy <= radiusSquared) {
                    sum += pixels[column];
                    ++count;
                }
            }
        }
        // A bubble off the scan reads as white.
        const double mean = count == 0 ? registration.white : sum / count;
        darkness.push_back(std::clamp((registration.white - mean) / range, 0.0, 1.0));
    }
    return darkness;
}

double EmptyDarkness(std::vector<double> darkness) {
    if (darkness.empty()) {
        return 0.0;
    }
    // The upper median: index 2 of 4 values. It stays at an unmarked bubble's level while marked
    // ones are the minority. The by-value parameter leaves the caller's order intact.
    const auto middle = darkness.begin() + static_cast<long>(darkness.size() / 2);
    std::nth_element(darkness.begin(), middle, darkness.end());
    return std::min(*middle, kMaxEmptyDarkness);
}

RowReading ReadRow(std::vector<BubbleValue> bubbles) {
    std::sort(bubbles.begin(), bubbles.end(),
              [](const BubbleValue& a, const BubbleValue& b) { return a.value < b.value; });
    RowReading reading;
    bool faint = false;
    for (const BubbleValue& bubble : bubbles) {
        if (bubble.darkness >= kMarkedDarkness) {
            reading.marked.push_back(bubble.value);
        } else if (bubble.darkness >= kFaintDarkness) {
            faint = true;
        }
    }
    // Two marks outrank a faint one. One mark beside a faint bubble is Faint, yet marked still
    // holds that mark.
    if (reading.marked.size() > 1) {
        reading.doubt = RowDoubt::Double;
    } else if (faint) {
        reading.doubt = RowDoubt::Faint;
    } else if (reading.marked.empty()) {
        reading.doubt = RowDoubt::Blank;
    }
    return reading;
}

} // namespace quorvane
