#include "QuestionImages.h"

#include "FigurePainter.h"
#include "PaperUnits.h"
#include "RichText.h"
#include "SampleStyle.h"
#include "TextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorvane::samplegen {
namespace {

// Layout of the images, in points on paper.
// The paper prints the question number's baseline 14.17 pt below the question image's top;
// the first line of the question stands on the same baseline.
constexpr double kFirstBaselinePt = 14.17;
constexpr double kRightPaddingPt = 4;
constexpr double kBottomPaddingPt = 2;
constexpr double kFigureGapPt = 2;
constexpr double kShortAnswerGapPt = 4;
constexpr double kShortAnswerRowPt = 15;
constexpr double kShortAnswerRulePt = 62;
constexpr double kLabelGapPt = 3; // between "답 :" and its rule
constexpr double kRuleDropPt = 2; // the answer rule below the baseline
// The paper keeps at least 90 pt for a question block and truncates print heights to whole
// points; a question image without choices is made a little taller than that.
constexpr double kMinOpenQuestionHeightPt = 92;
constexpr double kWorkBoxGapPt = 4;
constexpr double kWorkBoxHeightPt = 46;
constexpr double kWorkBoxRadiusPt = 2.5;
constexpr double kWorkBoxInsetPt = 3.5; // of its "[풀이]" label
constexpr double kRuleWidthPt = 0.6;
constexpr double kChoiceTopPt = 1;
constexpr double kChoiceIndentPt = 4;
constexpr double kChoiceGapPt = 12;
constexpr double kKeyTopPt = 1.5;
constexpr double kTagHeightPt = 11;
constexpr double kTagPaddingPt = 3;
constexpr double kTagRadiusPt = 2;
constexpr double kTagGapPt = 5;
constexpr double kTextBoxPaddingPt = 6;

const QStringList kChoiceMarks = {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"),
                                  QStringLiteral("④"), QStringLiteral("⑤")};

int Whole(double px) {
    return static_cast<int>(std::ceil(px));
}

// Painting happens on a 32-bit surface; the saved image is converted to 24-bit RGB.
QImage Canvas(int width, double height) {
    QImage image(width, Whole(height), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage Finished(const QImage& canvas) {
    return canvas.convertToFormat(QImage::Format_RGB888);
}

void StartPainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont BodyFont() {
    return PaperFont(kSerifFamily, kBodySizePt);
}

// Offset from a line's top to its baseline in a TextBlock with the given line height.
double BaselineInLine(const QFont& font, double lineHeightPx) {
    const QFontMetricsF metrics(font);
    return (lineHeightPx - metrics.height()) / 2 + metrics.ascent();
}

// A small label with white type on a coloured rounded box, such as "정답"; gives its width.
double DrawTag(QPainter& painter, QPointF topLeft, const QString& text, const QColor& colour) {
    const QFont font = PaperFont(kSansFamily, kTagSizePt, true);
    const QFontMetricsF metrics(font);
    const QRectF box(
        topLeft, QSizeF(metrics.horizontalAdvance(text) + 2 * Px(kTagPaddingPt), Px(kTagHeightPt)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(box, Px(kTagRadiusPt), Px(kTagRadiusPt));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return box.width();
}

// The space left below a short-answer question for the pupil's answer.
void DrawShortAnswerLine(QPainter& painter, double top, int width) {
    const QFont font = BodyFont();
    const double baseline = top + BaselineInLine(font, Px(kShortAnswerRowPt));
    const double ruleRight = width - Px(kRightPaddingPt);
    const double ruleLeft = ruleRight - Px(kShortAnswerRulePt);
    const QString label = QStringLiteral("답 :");
    painter.save();
    painter.setFont(font);
    painter.setPen(InkColour());
    painter.drawText(
        QPointF(ruleLeft - QFontMetricsF(font).horizontalAdvance(label) - Px(kLabelGapPt),
                baseline),
        label);
    painter.setPen(QPen(InkColour(), Px(kRuleWidthPt)));
    painter.drawLine(QPointF(ruleLeft, baseline + Px(kRuleDropPt)),
                     QPointF(ruleRight, baseline + Px(kRuleDropPt)));
    painter.restore();
}

// The box below a descriptive question in which the pupil writes the working.
void DrawWorkBox(QPainter& painter, double top, double height, int width) {
    const QRectF box(Px(kRuleWidthPt), top, width - Px(kRightPaddingPt), height);
    painter.save();
    painter.setPen(QPen(RuleColour(), Px(kRuleWidthPt)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, Px(kWorkBoxRadiusPt), Px(kWorkBoxRadiusPt));
    painter.setFont(PaperFont(kSansFamily, kTagSizePt));
    painter.setPen(MutedColour());
    painter.drawText(box.adjusted(Px(kWorkBoxInsetPt), Px(kWorkBoxInsetPt), 0, 0),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("[풀이]"));
    painter.restore();
}

// A reading or question text with its figure below, centred; gives the height used.
double DrawTextAndFigure(QPainter* painter, const QString& text, const Figure& figure, double left,
                         double top, double width) {
    const QFont font = BodyFont();
    const TextBlock block(text, font, width, Px(kBodyLinePt));
    if (painter != nullptr) {
        block.Draw(*painter, QPointF(left, top), InkColour());
    }
    double height = block.Height();
    const QSizeF figureSize = FigureSize(figure);
    if (!figureSize.isEmpty()) {
        height += Px(kFigureGapPt);
        if (painter != nullptr) {
            const QRectF area(QPointF(left + (width - figureSize.width()) / 2, top + height),
                              figureSize);
            PaintFigure(*painter, area, figure);
        }
        height += figureSize.height();
    }
    return height;
}

} // namespace

QImage RenderQuestionImage(const SampleQuestion& question) {
    const int width = kQuestionWidthPx;
    const double textWidth = width - Px(kRightPaddingPt);
    const double top = Px(kFirstBaselinePt) - BaselineInLine(BodyFont(), Px(kBodyLinePt));
    const double content =
        top + DrawTextAndFigure(nullptr, question.text, question.figure, 0, top, textWidth);
    const bool shortAnswer = question.answerType == u"sbj";
    const bool descriptive = question.answerType == u"des";
    double height = content;
    if (shortAnswer) {
        height += Px(kShortAnswerGapPt) + Px(kShortAnswerRowPt);
    } else if (descriptive) {
        height += Px(kWorkBoxGapPt) + Px(kWorkBoxHeightPt);
    }
    height += Px(kBottomPaddingPt);
    // Without choices below it, a short image would be printed at the foot of the block the
    // paper keeps for the question, under a gap; the extra height goes to the answer space.
    if (shortAnswer || descriptive) {
        height = std::max(height, Px(kMinOpenQuestionHeightPt));
    }
    const double answerSpaceBottom = height - Px(kBottomPaddingPt);

    QImage image = Canvas(width, height);
    QPainter painter(&image);
    StartPainter(painter);
    DrawTextAndFigure(&painter, question.text, question.figure, 0, top, textWidth);
    if (shortAnswer) {
        DrawShortAnswerLine(painter, answerSpaceBottom - Px(kShortAnswerRowPt), width);
    } else if (descriptive) {
        const double boxTop = content + Px(kWorkBoxGapPt);
        DrawWorkBox(painter, boxTop, answerSpaceBottom - boxTop, width);
    }
    painter.end();
    return Finished(image);
}

QImage RenderObjectiveImage(const SampleQuestion& question) {
    if (question.choices.isEmpty()) {
        return {};
    }
    const int width = kQuestionWidthPx;
    const QFont font = PaperFont(kSerifFamily, kChoiceSizePt);
    QStringList items;
    double widest = 0;
    for (int i = 0; i < question.choices.size(); ++i) {
        items.append(kChoiceMarks.value(i) + u' ' + question.choices[i]);
        widest = std::max(widest, RichTextAdvance(items.last(), font));
    }
    // As many columns as the widest choice allows: five in a row, else three, two or one.
    const double usable = width - Px(kChoiceIndentPt) - Px(kRightPaddingPt);
    int columns = 1;
    for (int candidate : {5, 3, 2}) {
        if (candidate * (widest + Px(kChoiceGapPt)) <= usable) {
            columns = candidate;
            break;
        }
    }
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    const double rowHeight = Px(kChoiceRowPt);
    const double height = Px(kChoiceTopPt) + rows * rowHeight + Px(kBottomPaddingPt);

    QImage image = Canvas(width, height);
    QPainter painter(&image);
    StartPainter(painter);
    painter.setPen(InkColour());
    const double columnWidth = usable / columns;
    const double baseline = BaselineInLine(font, rowHeight);
    for (int i = 0; i < items.size(); ++i) {
        const double x = Px(kChoiceIndentPt) + (i % columns) * columnWidth;
        const double y = Px(kChoiceTopPt) + (i / columns) * rowHeight + baseline;
        DrawRichText(painter, QPointF(x, y), items[i], font);
    }
    painter.end();
    return Finished(image);
}

QImage RenderAnswerImage(const SampleQuestion& question) {
    const int width = kColumnWidthPx;
    const QFont font = PaperFont(kSansFamily, kAnswerSizePt, true);
    const double rowHeight = Px(kTagHeightPt);
    const double height = Px(kKeyTopPt) + rowHeight + Px(kKeyTopPt);

    QImage image = Canvas(width, height);
    QPainter painter(&image);
    StartPainter(painter);
    const double tagWidth =
        DrawTag(painter, QPointF(0, Px(kKeyTopPt)), QStringLiteral("정답"), AccentColour());
    const TextBlock answer(question.answer, font, width - tagWidth - Px(kTagGapPt), rowHeight);
    answer.Draw(painter, QPointF(tagWidth + Px(kTagGapPt), Px(kKeyTopPt)), AccentColour());
    painter.end();
    return Finished(image);
}

QImage RenderExplainImage(const SampleQuestion& question) {
    const int width = kColumnWidthPx;
    const QFont font = PaperFont(kSerifFamily, kExplainSizePt);
    const double lineHeight = Px(kExplainLinePt);
    // The tag's width is known only once drawn; measure it with the same font beforehand.
    const QString tag = QStringLiteral("해설");
    const double tagWidth =
        QFontMetricsF(PaperFont(kSansFamily, kTagSizePt, true)).horizontalAdvance(tag) +
        2 * Px(kTagPaddingPt);
    const double textLeft = tagWidth + Px(kTagGapPt);
    const TextBlock text(question.explanation, font, width - textLeft - Px(kRightPaddingPt),
                         lineHeight);
    const double height = Px(kKeyTopPt) + text.Height() + Px(kKeyTopPt);

    QImage image = Canvas(width, height);
    QPainter painter(&image);
    StartPainter(painter);
    // The tag sits centred on the first line.
    DrawTag(painter, QPointF(0, Px(kKeyTopPt) + (lineHeight - Px(kTagHeightPt)) / 2), tag,
            MutedColour());
    text.Draw(painter, QPointF(textLeft, Px(kKeyTopPt)), InkColour());
    painter.end();
    return Finished(image);
}

QImage RenderSharedTextImage(const SharedText& text) {
    const int width = kColumnWidthPx;
    const double padding = Px(kTextBoxPaddingPt);
    const double innerWidth = width - 2 * padding;
    const double height =
        padding + DrawTextAndFigure(nullptr, text.text, text.figure, padding, padding, innerWidth) +
        padding;

    QImage image = Canvas(width, height);
    QPainter painter(&image);
    StartPainter(painter);
    const double rule = Px(kRuleWidthPt);
    painter.setPen(QPen(RuleColour(), rule));
    painter.drawRect(QRectF(rule / 2, rule / 2, width - rule, image.height() - rule));
    DrawTextAndFigure(&painter, text.text, text.figure, padding, padding, innerWidth);
    painter.end();
    return Finished(image);
}

} // namespace quorvane::samplegen
