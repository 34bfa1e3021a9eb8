#include "app/window/CAcroAXDocShim.h"

#include "app/window/PaperView.h"
#include "app/window/PathBytes.h"
#include "app/window/PdfToolBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

constexpr const char* kWindowName = "AdobeWnd";
constexpr qreal kPercent = 100.0;
// Without the view's page renderer to listen to, how often a swap looks whether the new pages
// are drawn, and for how many looks at most before it shows them anyway (a paper of blank
// pages has nothing to wait for): ms, count.
constexpr int kSwapCheckMs = 10;
constexpr int kMaxSwapChecks = 40;
// With it, how long a swap waits for the page shown to be drawn before it shows the view
// anyway, ms.
constexpr int kLongestSwapMs = 1500;
// The notice line: dark text on a pale warning colour, with room around the text (pixels).
constexpr const char* kNoticeStyle =
    "QLabel { background: #fff3cd; color: #5c3c00; border-bottom: 1px solid #e0c36a; "
    "padding: 6px; }";

// Pages are drawn once the picture holds dark pixels: the view's background and a page not yet
// drawn are light, and every paper has dark text.
constexpr int kDarkGray = 128;

bool HasInk(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += 2) {
            if (qGray(line[x]) < kDarkGray) {
                return true;
            }
        }
    }
    return false;
}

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
    frozenPages = new QLabel(pageView->viewport());
    frozenPages->hide();
    swapCheck = new QTimer(this);
    swapCheck->setSingleShot(true);
    swapCheck->setInterval(kSwapCheckMs);
    connect(swapCheck, &QTimer::timeout, this, &CAcroAXDocShim::CheckSwapDone);
    // The view draws pages through a renderer of its own; a page it has drawn is shown at the
    // view's next paint. Queued, so the view has taken the page before the swap ends.
    pageRenderer = pageView->findChild<QPdfPageRenderer*>();
    if (pageRenderer != nullptr) {
        connect(pageRenderer, &QPdfPageRenderer::pageRendered, this,
                &CAcroAXDocShim::OnPageRendered, Qt::QueuedConnection);
    }
    noticeLabel = new QLabel(this);
    noticeLabel->setWordWrap(true);
    noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noticeLabel->setStyleSheet(kNoticeStyle);
    noticeLabel->hide();
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(pages);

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
    layout->addWidget(noticeLabel);
    layout->addWidget(splitter, 1);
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
    pageView->ClearMark();
    FreezePages();
    if (!LoadDocument(fileName)) {
        EndSwap();
        return false;
    }
    pageView->SetPosition(position);
    UpdateStatus();
    CheckSwapDone();
    return true;
}

bool CAcroAXDocShim::IsSwapping() const {
    return frozenPages != nullptr && frozenPages->isVisible();
}

// The view draws a new document's pages in the background and shows blank pages meanwhile:
// a picture of the pages shown now covers it until then.
void CAcroAXDocShim::FreezePages() {
    if (pages->currentWidget() != pageView || !pageView->isVisible()) {
        return;
    }
    QWidget* viewport = pageView->viewport();
    frozenPages->setPixmap(viewport->grab());
    frozenPages->setGeometry(viewport->rect());
    frozenPages->show();
    frozenPages->raise();
    swapChecks = 0;
}

// Drawn once the view itself (its children left out) paints something on its pages; that
// drawing also asks for the pages still missing.
void CAcroAXDocShim::CheckSwapDone() {
    if (!IsSwapping()) {
        emit PaperShown();
        return;
    }
    if (pageRenderer != nullptr) {
        // The view asks for its pages when it paints; the renderer tells when the page shown
        // is drawn (OnPageRendered), with no picture of the view taken meanwhile.
        if (!swapWaiting) {
            swapWaiting = true;
            pageView->viewport()->update();
            swapCheck->start(kLongestSwapMs);
            return;
        }
        EndSwap(); // waited long enough
        emit PaperShown();
        return;
    }
    if (ViewDrawsPages() || ++swapChecks >= kMaxSwapChecks) {
        EndSwap();
        emit PaperShown();
        return;
    }
    swapCheck->start(kSwapCheckMs);
}

// The view itself (its children left out) paints something on its pages.
bool CAcroAXDocShim::ViewDrawsPages() const {
    QWidget* viewport = pageView->viewport();
    QImage picture(viewport->size(), QImage::Format_RGB32);
    viewport->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return HasInk(picture);
}

// A page drawn for the document shown before (asked for before the swap) does not end it:
// the view is looked at once the page shown is drawn.
void CAcroAXDocShim::OnPageRendered(int pageNumber) {
    if (IsSwapping() && pageNumber == pageView->pageNavigator()->currentPage() &&
        ViewDrawsPages()) {
        EndSwap();
        emit PaperShown();
    }
}

void CAcroAXDocShim::EndSwap() {
    swapCheck->stop();
    swapWaiting = false;
    frozenPages->hide();
    frozenPages->clear();
}

void CAcroAXDocShim::ShowNotice(const QString& text) {
    if (noticeLabel == nullptr) {
        return;
    }
    noticeLabel->setText(text);
    noticeLabel->setVisible(!text.isEmpty());
}

QString CAcroAXDocShim::Notice() const {
    return noticeLabel != nullptr ? noticeLabel->text() : QString();
}

void CAcroAXDocShim::AddSidePanel(QWidget* panel) {
    if (IsCreated()) {
        splitter->addWidget(panel);
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 0);
    }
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
    EndSwap();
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
