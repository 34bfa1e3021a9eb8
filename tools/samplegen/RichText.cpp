#include "RichText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <vector>

namespace quorvane::samplegen {
namespace {

constexpr double kSuperscriptScale = 0.62;
constexpr double kSuperscriptRise = 0.42; // of the font's pixel size
constexpr QChar kSquare = QChar(0x00B2);
constexpr QChar kDegree = QChar(0x00B0);

enum class RunStyle { Plain, Variable, Superscript };

struct Run {
    QString text;
    RunStyle style;
};

bool IsLatinLetter(QChar c) {
    return c.unicode() < 0x80 && c.isLetter();
}

// A single small Latin letter standing alone is a variable, except "m", which is a unit of
// length in these texts ("5 m"). Capitals name points (triangle ABC, ∠B) and stay upright.
bool IsVariableAt(const QString& text, qsizetype i) {
    const bool alone = (i == 0 || !IsLatinLetter(text[i - 1])) &&
                       (i + 1 == text.size() || !IsLatinLetter(text[i + 1]));
    return IsLatinLetter(text[i]) && text[i].isLower() && alone && text[i] != u'm';
}

std::vector<Run> SplitRuns(const QString& text) {
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        RunStyle style = RunStyle::Plain;
        QChar c = text[i];
        if (c == kSquare) {
            style = RunStyle::Superscript;
            c = u'2';
        } else if (c == kDegree) {
            // The fonts' degree sign is full-width too; a small raised o reads the same.
            style = RunStyle::Superscript;
            c = u'o';
        } else if (IsVariableAt(text, i)) {
            style = RunStyle::Variable;
        }
        if (runs.empty() || runs.back().style != style) {
            runs.push_back({QString(), style});
        }
        runs.back().text.append(c);
    }
    return runs;
}

QFont RunFont(const QFont& font, RunStyle style) {
    QFont styled = font;
    if (style == RunStyle::Variable) {
        styled.setItalic(true);
    } else if (style == RunStyle::Superscript) {
        styled.setPixelSize(qRound(font.pixelSize() * kSuperscriptScale));
    }
    return styled;
}

double RunAdvance(const Run& run, const QFont& font) {
    return QFontMetricsF(RunFont(font, run.style)).horizontalAdvance(run.text);
}

} // namespace

double RichTextAdvance(const QString& text, const QFont& font) {
    double advance = 0;
    for (const Run& run : SplitRuns(text)) {
        advance += RunAdvance(run, font);
    }
    return advance;
}

void DrawRichText(QPainter& painter, QPointF origin, const QString& text, const QFont& font) {
    painter.save();
    double x = origin.x();
    for (const Run& run : SplitRuns(text)) {
        const double rise =
            run.style == RunStyle::Superscript ? font.pixelSize() * kSuperscriptRise : 0;
        painter.setFont(RunFont(font, run.style));
        painter.drawText(QPointF(x, origin.y() - rise), run.text);
        x += RunAdvance(run, font);
    }
    painter.restore();
}

} // namespace quorvane::samplegen
