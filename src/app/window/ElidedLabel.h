#pragma once

#include <QLabel>
#include <QString>

namespace quorvane {

// A one-line label that gives up its width before its neighbours do: a text that does not fit
// loses its start ("…/quorv/my exam"), the end of a path being what tells most; the whole
// text stays in the tool tip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString fullText;
};

} // namespace quorvane
