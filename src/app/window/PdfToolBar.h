#pragma once

#include <QToolBar>

class QAction;
class QLabel;
class QPdfView;
class QSpinBox;

namespace quorvane {

// The viewer's own toolbar: page navigation with the page number and count, zoom in, zoom
// out, 100 percent, fit width, and print. It acts on the view's document as loaded at the
// time; without pages every control is disabled.
class PdfToolBar : public QToolBar {
    Q_OBJECT

public:
    // view must already hold its document; the toolbar follows that document's loads.
    PdfToolBar(QPdfView* view, QWidget* parent);

    // Shows the 1-based number of the page the view is on.
    int ShownPageNumber() const;

    // The actions, in toolbar order, for a caller that wants to trigger them.
    QAction* PreviousPageAction() const { return previousPageAction; }
    QAction* NextPageAction() const { return nextPageAction; }
    QAction* ZoomInAction() const { return zoomInAction; }
    QAction* ZoomOutAction() const { return zoomOutAction; }
    QAction* ActualSizeAction() const { return actualSizeAction; }
    QAction* FitWidthAction() const { return fitWidthAction; }
    QAction* PrintAction() const { return printAction; }

private:
    void UpdateControls();
    void ShowCurrentPage(int pageIndex);
    void GoToPage(int pageIndex);
    // The zoom factor the pages are shown at, also while the view fits the width.
    qreal EffectiveZoomFactor() const;
    void ZoomBy(qreal factor);
    void ShowActualSize();
    void FitWidth();
    void Print();

    QPdfView* view;
    QAction* previousPageAction;
    QAction* nextPageAction;
    QSpinBox* pageNumberBox;
    QLabel* pageCountLabel;
    QAction* zoomInAction;
    QAction* zoomOutAction;
    QAction* actualSizeAction;
    QAction* fitWidthAction;
    QAction* printAction;
};

} // namespace quorvane
