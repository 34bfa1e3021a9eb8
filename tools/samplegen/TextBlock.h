#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

namespace quorvane::samplegen {

// A paragraph broken into lines of at most a given width, ready to be drawn with DrawRichText.
// Korean is broken between words (at blanks), as printed exams do, never inside a word; a word
// wider than the whole line stands on a line of its own.
class TextBlock {
public:
    TextBlock(const QString& text, const QFont& font, double widthPx, double lineHeightPx);

    int LineCount() const { return static_cast<int>(lines.size()); }
    double Height() const { return LineCount() * lineHeight; }

    // Draws the lines with their tops starting at topLeft.
    void Draw(QPainter& painter, QPointF topLeft, const QColor& colour) const;

private:
    QFont font;
    double lineHeight;
    QStringList lines;
};

} // namespace quorvane::samplegen
