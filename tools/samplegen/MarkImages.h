#pragma once

#include <QImage>

// The small pictures that are not question content: the application icon and the side mark
// the paper prints beside every question.
namespace quorvane::samplegen {

// Icon sizes of the hicolor theme that the application installs, in pixels.
constexpr int kIconSizes[] = {16, 24, 32, 48, 256};

// The application icon, size × size with a transparent background: an exam paper with a blue
// title bar and a star.
QImage RenderAppIcon(int size);

// The side mark, 60 × 60, 8-bit RGB on white: a pale rounded square with a blue check.
QImage RenderSideMark();

} // namespace quorvane::samplegen
