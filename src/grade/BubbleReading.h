#pragma once

// How dark a bubble is, and what a row of bubbles says.

#include "grade/PageRegistration.h"
#include "grade/SheetLayout.h"

#include <opencv2/core.hpp>

#include <vector>

namespace quorvane {

// Darkness of a bubble's inside: 0 as white as the paper, 1 as dark as the marks.
inline constexpr double kMarkedDarkness = 0.38; // from here on a bubble is marked
inline constexpr double kFaintDarkness = 0.14;  // from here up to marked it is doubtful

// The darkness of the inside of each circle, in the order given, measured on the scan
// through the registration (the ring and what lies outside it are left out).
std::vector<double> MeasureDarkness(const cv::Mat& gray, const Registration& registration,
                                    const std::vector<SheetCircle>& circles);

// What an empty bubble of the page reads (its numeral, the tone of the paper): the median of
// all its bubbles' darkness, since most bubbles of a sheet are left empty; never more than
// kMaxEmptyDarkness, and 0 for none. Readings are taken less this before they are judged.
inline constexpr double kMaxEmptyDarkness = 0.2;
double EmptyDarkness(std::vector<double> darkness);

enum class RowDoubt {
    None,
    Blank,  // nothing marked, nothing faint
    Faint,  // something between empty and marked: a light mark or an erasure
    Double, // two or more marked
};

struct RowReading {
    std::vector<int> marked; // the values of the marked bubbles, ascending
    RowDoubt doubt = RowDoubt::None;
};

struct BubbleValue {
    int value = 0;
    double darkness = 0.0;
};

// Reads one row (a question's choices, a digit's values, the forms). Double outranks Faint.
RowReading ReadRow(std::vector<BubbleValue> bubbles);

} // namespace quorvane
