#include "app/window/PdfToolBar.h"

#include "app/window/PdfPrinting.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace quorvane {

namespace {

// Each zoom step multiplies or divides the zoom factor by this.
constexpr qreal kZoomStep = 1.25;
constexpr qreal kMinZoomFactor = 0.1;
constexpr qreal kMaxZoomFactor = 8.0;
constexpr qreal kActualSizeFactor = 1.0;
constexpr qreal kPointsPerInch = 72.0;
// Room on either side of the "of N" text, pixels.
constexpr int kPageCountMargin = 4;

QAction* AddThemedAction(QToolBar* toolBar, const char* iconName, const QString& text,
                         const QKeySequence& shortcut) {
    QAction* action = toolBar->addAction(QIcon::fromTheme(iconName), text);
    action->setShortcut(shortcut);
    action->setToolTip(shortcut.isEmpty() ? text : text + " (" + shortcut.toString() + ")");
    return action;
}

} // namespace

PdfToolBar::PdfToolBar(QPdfView* view, QWidget* parent)
    : QToolBar(parent), view(view), pageNumberBox(new QSpinBox(this)),
      pageCountLabel(new QLabel(this)) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMovable(false);

    previousPageAction =
        AddThemedAction(this, "go-previous", tr("Previous page"), QKeySequence(Qt::Key_PageUp));
    nextPageAction =
        AddThemedAction(this, "go-next", tr("Next page"), QKeySequence(Qt::Key_PageDown));
    pageNumberBox->setKeyboardTracking(false);
    pageNumberBox->setAccessibleName(tr("Page number"));
    addWidget(pageNumberBox);
    pageCountLabel->setContentsMargins(kPageCountMargin, 0, kPageCountMargin, 0);
    addWidget(pageCountLabel);
    addSeparator();
    zoomInAction = AddThemedAction(this, "zoom-in", tr("Zoom in"), QKeySequence::ZoomIn);
    zoomOutAction = AddThemedAction(this, "zoom-out", tr("Zoom out"), QKeySequence::ZoomOut);
    actualSizeAction =
        AddThemedAction(this, "zoom-original", tr("100%"), QKeySequence(Qt::CTRL | Qt::Key_0));
    fitWidthAction = AddThemedAction(this, "zoom-fit-width", tr("Fit width"), QKeySequence());
    addSeparator();
    printAction = AddThemedAction(this, "document-print", tr("Print..."), QKeySequence::Print);

    QPdfPageNavigator* navigator = view->pageNavigator();
    connect(previousPageAction, &QAction::triggered, this,
            [this, navigator] { GoToPage(navigator->currentPage() - 1); });
    connect(nextPageAction, &QAction::triggered, this,
            [this, navigator] { GoToPage(navigator->currentPage() + 1); });
    connect(pageNumberBox, &QSpinBox::valueChanged, this,
            [this](int pageNumber) { GoToPage(pageNumber - 1); });
    connect(navigator, &QPdfPageNavigator::currentPageChanged, this, &PdfToolBar::ShowCurrentPage);
    connect(zoomInAction, &QAction::triggered, this, [this] { ZoomBy(kZoomStep); });
    connect(zoomOutAction, &QAction::triggered, this, [this] { ZoomBy(1.0 / kZoomStep); });
    connect(actualSizeAction, &QAction::triggered, this, &PdfToolBar::ShowActualSize);
    connect(fitWidthAction, &QAction::triggered, this, &PdfToolBar::FitWidth);
    connect(printAction, &QAction::triggered, this, &PdfToolBar::Print);
    connect(view->document(), &QPdfDocument::statusChanged, this, &PdfToolBar::UpdateControls);
    UpdateControls();
}

int PdfToolBar::ShownPageNumber() const {
    return pageNumberBox->value();
}

void PdfToolBar::UpdateControls() {
    const int pageCount = view->document()->pageCount();
    const bool hasPages = pageCount > 0;
    for (QAction* action :
         {zoomInAction, zoomOutAction, actualSizeAction, fitWidthAction, printAction}) {
        action->setEnabled(hasPages);
    }
    pageNumberBox->setEnabled(hasPages);
    {
        const QSignalBlocker blocker(pageNumberBox);
        pageNumberBox->setRange(hasPages ? 1 : 0, pageCount);
    }
    pageCountLabel->setText(tr("of %1").arg(pageCount));
    ShowCurrentPage(hasPages ? view->pageNavigator()->currentPage() : 0);
}

void PdfToolBar::ShowCurrentPage(int pageIndex) {
    const int pageCount = view->document()->pageCount();
    {
        const QSignalBlocker blocker(pageNumberBox);
        pageNumberBox->setValue(pageCount > 0 ? pageIndex + 1 : 0);
    }
    previousPageAction->setEnabled(pageIndex > 0);
    nextPageAction->setEnabled(pageIndex + 1 < pageCount);
}

void PdfToolBar::GoToPage(int pageIndex) {
    const int pageCount = view->document()->pageCount();
    if (pageIndex < 0 || pageIndex >= pageCount) {
        return;
    }
    QPdfPageNavigator* navigator = view->pageNavigator();
    navigator->jump(pageIndex, {}, navigator->currentZoom());
}

qreal PdfToolBar::EffectiveZoomFactor() const {
    if (view->zoomMode() != QPdfView::ZoomMode::FitToWidth) {
        return view->zoomFactor();
    }
    // The view keeps its last custom factor while it fits the width; start from what shows.
    const QSizeF pagePoints = view->document()->pagePointSize(view->pageNavigator()->currentPage());
    const qreal pixelsPerPoint =
        QGuiApplication::primaryScreen()->logicalDotsPerInch() / kPointsPerInch;
    const QMargins margins = view->documentMargins();
    const qreal available = view->viewport()->width() - margins.left() - margins.right();
    if (pagePoints.width() <= 0 || available <= 0) {
        return view->zoomFactor();
    }
    return available / (pagePoints.width() * pixelsPerPoint);
}

void PdfToolBar::ZoomBy(qreal factor) {
    const qreal zoom = std::clamp(EffectiveZoomFactor() * factor, kMinZoomFactor, kMaxZoomFactor);
    view->setZoomMode(QPdfView::ZoomMode::Custom);
    view->setZoomFactor(zoom);
}

void PdfToolBar::ShowActualSize() {
    view->setZoomMode(QPdfView::ZoomMode::Custom);
    view->setZoomFactor(kActualSizeFactor);
}

void PdfToolBar::FitWidth() {
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void PdfToolBar::Print() {
    QPdfDocument* document = view->document();
    QPrinter printer(QPrinter::HighResolution);
    // The paper brings its own margins.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, document->pageCount());
    if (dialog.exec() == QDialog::Accepted && !PrintPdfDocument(*document, printer)) {
        QMessageBox::warning(this, tr("Print"), tr("The paper could not be printed."));
    }
}

} // namespace quorvane
