/*
 * Builds the pixel-sized fonts the samples are drawn with, and tells whether the installed fonts
 * can draw them, giving the names or characters that are missing.
 */
#include "SampleStyle.h"

#include "PaperUnits.h"

#include <QFontDatabase>
#include <QRawFont>
#include <cmath>

namespace quorvane::samplegen {

QFont PaperFont(const char* family, double sizePt, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(static_cast<int>(std::lround(Px(sizePt))));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString MissingFontFamily() {
    const QStringList families = QFontDatabase::families();
    // The serif family is looked up first, so it alone is named when both are absent.
    for (const char* family : {kSerifFamily, kSansFamily}) {
        if (!families.contains(QString::fromLatin1(family))) {
            return QString::fromLatin1(family);
        }
    }
    return {};
}

QString MissingGlyphs(const QString& text, const char* family) {
    const QRawFont raw = QRawFont::fromFont(PaperFont(family, kBodySizePt));
    QString missing;
    for (const QChar c : text) {
        // Blanks need no glyph, and a missing character is listed once however often it occurs.
        if (!c.isSpace() && !raw.supportsCharacter(c) && !missing.contains(c)) {
            missing.append(c);
        }
    }
    return missing;
}

} // namespace quorvane::samplegen
