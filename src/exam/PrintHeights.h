#pragma once

namespace quorvane {

// Multiplier from the exam list's integer print heights to PDF points.
inline constexpr double kPrintHeightScale = 0.228815;

// The print heights of one answer type, in PDF points.
struct PrintHeights {
    float examHeight = 0.0f;
    float objHeight = 0.0f;
    float questionHeight = 0.0f;
    float answerHeight = 0.0f;
    float explainHeight = 0.0f;
};

} // namespace quorvane
