/*
 * Builds the viewer's toolbar and turns its actions into calls on the page view. The page actions
 * and the number box all ask the view to go to a page; the view's navigator then reports the
 * current page back, and that report sets the box and enables or disables the four page actions.
 * Zoom and fit actions only tell the view what to do. Each status change of the document resets
 * the box's range, the page count and which controls are enabled. The toolbar changes the box with
 * its signals blocked, so showing a page never turns into a request to go there.
 */
#include "app/window/PdfToolBar.h"

#include "app/window/PaperView.h"
#include "app/window/PdfPrinting.h"
#include "app/window/ToolbarIcons.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace quorvane {

namespace {

// Each zoom step multiplies or divides the zoom factor by this.
constexpr qreal kZoomStep = 1.25;
// These limits bind the zoom steps only; fit width and actual size go to the view without them.
constexpr qreal kMinZoomFactor = 0.1;
constexpr qreal kMaxZoomFactor = 8.0;
constexpr qreal kActualSizeFactor = 1.0;
// Room on either side of the "of N" text, pixels.
constexpr int kPageCountMargin = 4;

} // namespace

QAction* AddToolAction(QToolBar* toolBar, const char* iconName, const QString& text,
                       const QList<QKeySequence>& shortcuts) {
    QAction* action = toolBar->addAction(ToolbarIcon(iconName), text);
    action->setShortcuts(shortcuts);
    QStringList keys;
    for (const QKeySequence& shortcut : shortcuts) {
        keys.append(shortcut.toString(QKeySequence::NativeText));
    }
    // The tooltip drops the ellipsis in either spelling while the action's own text keeps it:
    // "Print..." with the key Ctrl+P gives "Print (Ctrl+P)".
    QString tip = text;
    tip.remove(QStringLiteral("..."));
    tip.remove(QChar(0x2026));
    action->setToolTip(keys.isEmpty() ? tip : tip + " (" + keys.join(", ") + ")");
    return action;
}

PdfToolBar::PdfToolBar(PaperView* view, QWidget* parent)
    : QToolBar(parent), view(view), pageNumberBox(new QSpinBox(this)),
      pageCountLabel(new QLabel(this)) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(false);

    firstPageAction =
        AddToolAction(this, "go-first", tr("First page"), {QKeySequence(Qt::Key_Home)});
    previousPageAction =
        AddToolAction(this, "go-previous", tr("Previous page"), {QKeySequence(Qt::Key_PageUp)});
    nextPageAction =
        AddToolAction(this, "go-next", tr("Next page"), {QKeySequence(Qt::Key_PageDown)});
    lastPageAction = AddToolAction(this, "go-last", tr("Last page"), {QKeySequence(Qt::Key_End)});
    // Without this the box would report each digit: typing 12 would go to page 1 on the way. Now
    // it reports on Enter, on losing the focus or on a step.
    pageNumberBox->setKeyboardTracking(false);
    pageNumberBox->setAccessibleName(tr("Page number"));
    pageNumberBox->setToolTip(tr("Page number"));
    addWidget(pageNumberBox);
    pageCountLabel->setContentsMargins(kPageCountMargin, 0, kPageCountMargin, 0);
    addWidget(pageCountLabel);
    addSeparator();
    // Ctrl+= too: on many keyboards "+" needs Shift.
    zoomInAction = AddToolAction(this, "zoom-in", tr("Zoom in"),
                                 {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = AddToolAction(this, "zoom-out", tr("Zoom out"), {QKeySequence::ZoomOut});
    fitWidthAction = AddToolAction(this, "zoom-fit-width", tr("Fit width"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_0)});
    actualSizeAction = AddToolAction(this, "zoom-original", tr("Actual size (100%)"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_1)});
    addSeparator();
    printAction = AddToolAction(this, "document-print", tr("Print..."), {QKeySequence::Print});
    // The shortcuts work wherever the focus is in the window, the page view included.
    for (QAction* action : actions()) {
        action->setShortcutContext(Qt::WindowShortcut);
    }

    // The lambdas ask the navigator when they run, so a step starts from the page current at that
    // moment.
    QPdfPageNavigator* navigator = view->pageNavigator();
    connect(firstPageAction, &QAction::triggered, this, [this] { GoToPage(0); });
    connect(previousPageAction, &QAction::triggered, this,
            [this, navigator] { GoToPage(navigator->currentPage() - 1); });
    connect(nextPageAction, &QAction::triggered, this,
            [this, navigator] { GoToPage(navigator->currentPage() + 1); });
    // The parameter view hides the member of the same name here, and this lambda captures only
    // this, hence the explicit this->view.
    connect(lastPageAction, &QAction::triggered, this,
            [this] { GoToPage(this->view->document()->pageCount() - 1); });
    connect(pageNumberBox, &QSpinBox::valueChanged, this,
            [this](int pageNumber) { GoToPage(pageNumber - 1); });
    connect(navigator, &QPdfPageNavigator::currentPageChanged, this, &PdfToolBar::ShowCurrentPage);
    connect(zoomInAction, &QAction::triggered, this, [this] { ZoomBy(kZoomStep); });
    connect(zoomOutAction, &QAction::triggered, this, [this] { ZoomBy(1.0 / kZoomStep); });
    connect(actualSizeAction, &QAction::triggered, this,
            [view] { view->SetZoom(QPdfView::ZoomMode::Custom, kActualSizeFactor); });
    // Only Custom mode uses the factor, so the view just gets its own value back.
    connect(fitWidthAction, &QAction::triggered, this,
            [view] { view->SetZoom(QPdfView::ZoomMode::FitToWidth, view->zoomFactor()); });
    connect(printAction, &QAction::triggered, this, &PdfToolBar::Print);
    // This follows the document object the view holds now; loading another file into that object
    // is noticed, giving the view a different object is not.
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
        // Narrowing the range can change the value: with the box at 8, a reload that leaves 4
        // pages moves it to 4. Unblocked, that would send the view to page 4.
        const QSignalBlocker blocker(pageNumberBox);
        pageNumberBox->setRange(hasPages ? 1 : 0, pageCount);
    }
    pageCountLabel->setText(tr("of %1").arg(pageCount));
    // Comes after the range is set, because the box cuts any value to its current range.
    ShowCurrentPage(hasPages ? view->pageNavigator()->currentPage() : 0);
}

// Takes a 0-based index. Index 0 of 3 pages shows 1, with first and previous off, next and last
// on. With no pages the box shows 0 and all four actions are off.
void PdfToolBar::ShowCurrentPage(int pageIndex) {
    const int pageCount = view->document()->pageCount();
    {
        // The view is already on this page; an unblocked change would call GoToPage and jump to
        // the page's top in the middle of a scroll.
        const QSignalBlocker blocker(pageNumberBox);
        pageNumberBox->setValue(pageCount > 0 ? pageIndex + 1 : 0);
    }
    firstPageAction->setEnabled(pageIndex > 0);
    previousPageAction->setEnabled(pageIndex > 0);
    nextPageAction->setEnabled(pageIndex + 1 < pageCount);
    lastPageAction->setEnabled(pageIndex + 1 < pageCount);
}

// The view ignores an index outside the document, so callers can pass the current page plus or
// minus one unchecked.
void PdfToolBar::GoToPage(int pageIndex) {
    view->GoToPage(pageIndex);
}

void PdfToolBar::ZoomBy(qreal factor) {
    const qreal zoom = std::clamp(view->ShownZoomFactor() * factor, kMinZoomFactor, kMaxZoomFactor);
    view->SetZoom(QPdfView::ZoomMode::Custom, zoom);
}

void PdfToolBar::Print() {
    QPdfDocument* document = view->document();
    QPrinter printer(QPrinter::HighResolution);
    // The paper brings its own margins.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, document->pageCount());
    // Cancelling the dialog skips printing and so shows no warning; only a failed print does.
    if (dialog.exec() == QDialog::Accepted && !PrintPdfDocument(*document, printer)) {
        QMessageBox::warning(this, tr("Print"), tr("The paper could not be printed."));
    }
}

} // namespace quorvane
