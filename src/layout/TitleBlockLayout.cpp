#include "layout/TitleBlockLayout.h"

#include "layout/PaperGeometry.h"

namespace quorvane {

namespace {

// Below the proportional size by this factor, so that a width measured in the font's
// thousandths and a size written with a few decimals stay inside the room.
constexpr double kFitMargin = 0.999;

constexpr std::array<double, 3> kLineLengths = {kNameLineLength, kClassLineLength,
                                                kNumberLineLength};

} // namespace

float FittedFontSize(float size, double widthAtSize, double available) {
    if (!(widthAtSize > available) || !(widthAtSize > 0.0)) {
        return size;
    }
    return static_cast<float>(static_cast<double>(size) * available / widthAtSize * kFitMargin);
}

std::array<NameField, 3> LayOutNameFields(const std::array<double, 3>& labelWidths) {
    std::array<NameField, 3> fields{};
    double x = kTitleX;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i].labelX = x;
        fields[i].lineFrom = x + labelWidths[i] + kNameFieldLabelGap;
        fields[i].lineTo = fields[i].lineFrom + kLineLengths[i];
        x = fields[i].lineTo + kNameFieldSpacing;
    }
    return fields;
}

} // namespace quorvane
