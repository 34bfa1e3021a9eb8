#include "app/window/CAcroAXDocShim.h"

#include "app/window/PaperView.h"
#include "app/window/PathBytes.h"
#include "app/window/PdfToolBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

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
    pageView = new PaperView(pages);
    pageView->setDocument(document);
    pageView->setPageMode(QPdfView::PageMode::MultiPage);
    messageLabel = new QLabel(pages);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pages->addWidget(pageView);
    pages->addWidget(messageLabel);

    toolRow = new QWidget(this);
    toolRowLayout = new QHBoxLayout(toolRow);
    toolRowLayout->setContentsMargins(QMargins());
    toolRowLayout->setSpacing(0);
    toolBar = new PdfToolBar(pageView, toolRow);
    toolRowLayout->addWidget(toolBar, 1);
    toolRow->hide();

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    pageLabel = new QLabel(statusBar);
    zoomLabel = new QLabel(statusBar);
    statusBar->addPermanentWidget(pageLabel);
    statusBar->addPermanentWidget(zoomLabel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    layout->addWidget(toolRow);
    layout->addWidget(pages, 1);
    layout->addWidget(statusBar);

    connect(pageView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &CAcroAXDocShim::UpdateStatus);
    connect(pageView, &PaperView::ShownZoomChanged, this, &CAcroAXDocShim::UpdateStatus);
    connect(document, &QPdfDocument::statusChanged, this, &CAcroAXDocShim::UpdateStatus);
    UpdateStatus();

    setGeometry(rect);
    show();
    return true;
}

bool CAcroAXDocShim::IsCreated() const {
    return pageView != nullptr;
}

QPdfView* CAcroAXDocShim::PageView() const {
    return pageView;
}

void CAcroAXDocShim::ShowToolbar(bool on) {
    if (IsCreated()) {
        toolRow->setVisible(on);
    }
}

void CAcroAXDocShim::AddToolBar(QToolBar* bar) {
    if (IsCreated()) {
        toolRowLayout->insertWidget(toolRowLayout->indexOf(toolBar), bar);
    }
}

bool CAcroAXDocShim::OpenFile(const std::string& path) {
    if (!IsCreated()) {
        return false;
    }
    const QString fileName = PathFromBytes(path);
    document->close();
    if (!LoadDocument(fileName)) {
        return false;
    }
    pageView->pageNavigator()->jump(0, {}, pageView->zoomFactor());
    return true;
}

bool CAcroAXDocShim::ShowFile(const std::string& path, PagePosition position) {
    if (!IsCreated()) {
        return false;
    }
    const QString fileName = PathFromBytes(path);
    // Tried on its own first, so that a file that cannot be shown leaves the paper shown.
    QPdfDocument trial;
    if (trial.load(fileName) != QPdfDocument::Error::None || trial.pageCount() <= 0) {
        return false;
    }
    trial.close();
    if (!LoadDocument(fileName)) {
        return false;
    }
    pageView->SetPosition(position);
    UpdateStatus();
    return true;
}

void CAcroAXDocShim::SetZoom(float percent) {
    if (IsCreated()) {
        pageView->SetZoom(QPdfView::ZoomMode::Custom, percent / kPercent);
    }
}

QString CAcroAXDocShim::Message() const {
    return messageLabel != nullptr ? messageLabel->text() : QString();
}

QString CAcroAXDocShim::PageText() const {
    return pageLabel != nullptr ? pageLabel->text() : QString();
}

QString CAcroAXDocShim::ZoomText() const {
    return zoomLabel != nullptr ? zoomLabel->text() : QString();
}

bool CAcroAXDocShim::LoadDocument(const QString& fileName) {
    if (document->load(fileName) != QPdfDocument::Error::None || document->pageCount() <= 0) {
        document->close();
        ShowMessage(tr("The exam paper could not be opened:\n%1").arg(fileName));
        return false;
    }
    messageLabel->clear();
    pages->setCurrentWidget(pageView);
    return true;
}

void CAcroAXDocShim::ShowMessage(const QString& text) {
    messageLabel->setText(text);
    pages->setCurrentWidget(messageLabel);
}

void CAcroAXDocShim::UpdateStatus() {
    const int pageCount =
        document->status() == QPdfDocument::Status::Ready ? document->pageCount() : 0;
    pageLabel->setText(
        pageCount > 0
            ? tr("Page %1 of %2").arg(pageView->pageNavigator()->currentPage() + 1).arg(pageCount)
            : QString());
    zoomLabel->setText(pageCount > 0
                           ? tr("%1%").arg(std::lround(pageView->ShownZoomFactor() * kPercent))
                           : QString());
}

} // namespace quorvane
