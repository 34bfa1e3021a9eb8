#pragma once

// Fonts, sizes, line widths and grays of the answer sheet's drawing. Sizes in PDF points, gray
// levels from 0 (black) to 1 (white).

#include "layout/PaperStyle.h"

namespace quorvane {

inline constexpr float kSheetTitleSize = 18.0f;
inline constexpr float kSheetSubtitleSize = 11.0f;
inline constexpr float kSheetLabelSize = 10.0f;
inline constexpr float kSheetNumberSize = 10.0f;
inline constexpr float kSheetSmallSize = 8.0f;
inline constexpr float kSheetTextGray = 0.1f;
inline constexpr float kSheetSmallGray = 0.3f;

// Registration marks and QR modules: solid black.
inline constexpr float kSheetSolidGray = 0.0f;

// Bubbles: a dark ring, the numeral inside light enough for a pencil mark to cover it.
inline constexpr float kBubbleRingWidth = 0.8f;
inline constexpr float kBubbleRingGray = 0.15f;
inline constexpr float kBubbleNumeralSize = 7.0f;
inline constexpr float kBubbleNumeralGray = 0.65f;

inline constexpr float kSheetFrameWidth = 0.8f;
inline constexpr float kSheetFrameGray = 0.2f;
inline constexpr float kGroupRuleWidth = 0.4f;
inline constexpr float kGroupRuleGray = 0.35f;
inline constexpr float kWritingLineWidth = 0.3f;
inline constexpr float kWritingLineGray = 0.7f;

} // namespace quorvane
