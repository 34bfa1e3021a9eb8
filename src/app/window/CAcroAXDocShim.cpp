#include "app/window/CAcroAXDocShim.h"

#include "app/window/PdfToolBar.h"

#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr const char* kWindowName = "AdobeWnd";
constexpr qreal kPercent = 100.0;

} // namespace

CAcroAXDocShim::CAcroAXDocShim(QWidget* parent) : QWidget(parent) {
    setObjectName(kWindowName);
    // No window until Create: a child would otherwise appear with its parent.
    hide();
}

bool CAcroAXDocShim::Create(const QRect& rect) {
    if (IsCreated() || parentWidget() == nullptr) {
        return false;
    }
    document = new QPdfDocument(this);
    pages = new QStackedWidget(this);
    pageView = new QPdfView(pages);
    pageView->setDocument(document);
    pageView->setPageMode(QPdfView::PageMode::MultiPage);
    messageLabel = new QLabel(pages);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pages->addWidget(pageView);
    pages->addWidget(messageLabel);
    toolBar = new PdfToolBar(pageView, this);
    toolBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(pages, 1);

    setGeometry(rect);
    show();
    return true;
}

bool CAcroAXDocShim::IsCreated() const {
    return pageView != nullptr;
}

void CAcroAXDocShim::ShowToolbar(bool on) {
    if (IsCreated()) {
        toolBar->setVisible(on);
    }
}

bool CAcroAXDocShim::OpenFile(const std::string& path) {
    if (!IsCreated()) {
        return false;
    }
    const QString fileName = QFile::decodeName(QByteArray::fromStdString(path));
    document->close();
    if (document->load(fileName) != QPdfDocument::Error::None || document->pageCount() <= 0) {
        document->close();
        ShowMessage(tr("The exam paper could not be opened:\n%1").arg(fileName));
        return false;
    }
    messageLabel->clear();
    pages->setCurrentWidget(pageView);
    pageView->pageNavigator()->jump(0, {}, pageView->zoomFactor());
    return true;
}

void CAcroAXDocShim::SetZoom(float percent) {
    if (IsCreated()) {
        pageView->setZoomMode(QPdfView::ZoomMode::Custom);
        pageView->setZoomFactor(percent / kPercent);
    }
}

QString CAcroAXDocShim::Message() const {
    return messageLabel != nullptr ? messageLabel->text() : QString();
}

void CAcroAXDocShim::ShowMessage(const QString& text) {
    messageLabel->setText(text);
    pages->setCurrentWidget(messageLabel);
}

} // namespace quorvane
