#include "TextBlock.h"

#include "RichText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace quorvane::samplegen {
namespace {

// A measure stays with its number ("9 cm²", "x cm" are never split), as in typeset Korean.
bool IsUnitWord(const QString& word) {
    static const QRegularExpression unit(QStringLiteral("^(cm|km|m)(?![A-Za-z])"));
    return unit.match(word).hasMatch();
}

// A number ("12") or a variable standing for one ("x").
bool IsQuantity(const QString& word) {
    const bool variable = word.size() == 1 && word[0].unicode() < 0x80 && word[0].isLetter();
    return word.back().isDigit() || variable;
}

QStringList UnbreakableWords(const QString& text) {
    QStringList words;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!words.isEmpty() && IsUnitWord(word) && IsQuantity(words.last())) {
            words.last() += u' ' + word;
        } else {
            words.append(word);
        }
    }
    return words;
}

} // namespace

TextBlock::TextBlock(const QString& text, const QFont& font, double widthPx, double lineHeightPx)
    : font(font), lineHeight(lineHeightPx) {
    QString line;
    for (const QString& word : UnbreakableWords(text)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && RichTextAdvance(candidate, font) > widthPx) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty()) {
        lines.append(line);
    }
}

void TextBlock::Draw(QPainter& painter, QPointF topLeft, const QColor& colour) const {
    const QFontMetricsF metrics(font);
    // The glyphs sit centred in their line: the leading is split above and below.
    const double baselineOffset = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    painter.save();
    painter.setPen(colour);
    for (int i = 0; i < LineCount(); ++i) {
        DrawRichText(painter, QPointF(topLeft.x(), topLeft.y() + i * lineHeight + baselineOffset),
                     lines[i], font);
    }
    painter.restore();
}

} // namespace quorvane::samplegen
