#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Type and colours of the sample images. Sizes are in points on paper; the images are drawn
// in pixels at the resolution of PaperUnits.h.
namespace quorvane::samplegen {

constexpr const char* kSerifFamily = "NanumMyeongjo";
constexpr const char* kSansFamily = "NanumGothic";

constexpr double kBodySizePt = 9.5;
constexpr double kBodyLinePt = 15.0;
constexpr double kChoiceSizePt = 9.0;
constexpr double kChoiceRowPt = 14.5;
constexpr double kExplainSizePt = 8.5;
constexpr double kExplainLinePt = 12.5;
constexpr double kAnswerSizePt = 9.0;
constexpr double kTagSizePt = 7.0;
constexpr double kFigureLabelSizePt = 7.5;
// Variables and point names in figures, in the serif face, which sets smaller than the sans.
constexpr double kFigureVariableSizePt = 8.5;

// The blue of the paper's title and question numbers (RGB 0.1, 0.4, 0.9), so the answer key
// matches the paper it is printed on.
inline QColor AccentColour() {
    return QColor(26, 102, 230);
}
inline QColor InkColour() {
    return QColor(30, 30, 30);
}
inline QColor MutedColour() {
    return QColor(120, 120, 120);
}
inline QColor RuleColour() {
    return QColor(170, 170, 170);
}
inline QColor FigureFillColour() {
    return QColor(232, 241, 253);
}

// A font of the given family at a size in points on paper, set in pixels.
QFont PaperFont(const char* family, double sizePt, bool bold = false);

// Empty when both Korean families are installed; otherwise names the missing one.
QString MissingFontFamily();

// Empty when every character of text has a glyph in the family; otherwise the first missing
// characters, so a sample never ships boxes where a symbol should be.
QString MissingGlyphs(const QString& text, const char* family);

} // namespace quorvane::samplegen
