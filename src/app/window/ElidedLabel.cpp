/*
 * Keeps the whole text apart from the shortened one QLabel draws, and cuts it anew on a new text
 * or width.
 */
#include "app/window/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace quorvane {

namespace {

// The least width the label keeps, in average characters.
constexpr int kLeastCharacters = 12;

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::SetFullText(const QString& text) {
    fullText = text;
    setToolTip(text);
    // The size hint follows the full text, so layouts must ask for it again.
    updateGeometry();
    Elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    // The smaller of the two: a short text asks for no more than it needs, a long one can be
    // squeezed.
    return {std::min(full.width(), fontMetrics().averageCharWidth() * kLeastCharacters),
            full.height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(fullText) + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide() {
    const QString shown = fontMetrics().elidedText(fullText, Qt::ElideLeft, contentsRect().width());
    if (shown != text()) {
        setText(shown);
    }
}

} // namespace quorvane
