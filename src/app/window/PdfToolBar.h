#pragma once

#include <QToolBar>

class QAction;
class QLabel;
class QSpinBox;

namespace quorvane {

class PaperView;

// The viewer's own toolbar: page navigation with the page number and count, zoom in, zoom
// out, fit width, 100 percent, and print. It acts on the view's document as loaded at the
// time; without pages every control is disabled.
class PdfToolBar : public QToolBar {
    Q_OBJECT

public:
    // view must already hold its document; the toolbar follows that document's loads.
    PdfToolBar(PaperView* view, QWidget* parent);

    // Shows the 1-based number of the page the view is on.
    int ShownPageNumber() const;

    // The actions, in toolbar order, for a caller that wants to trigger them.
    QAction* FirstPageAction() const { return firstPageAction; }
    QAction* PreviousPageAction() const { return previousPageAction; }
    QAction* NextPageAction() const { return nextPageAction; }
    QAction* LastPageAction() const { return lastPageAction; }
    QAction* ZoomInAction() const { return zoomInAction; }
    QAction* ZoomOutAction() const { return zoomOutAction; }
    QAction* FitWidthAction() const { return fitWidthAction; }
    QAction* ActualSizeAction() const { return actualSizeAction; }
    QAction* PrintAction() const { return printAction; }

private:
    void UpdateControls();
    void ShowCurrentPage(int pageIndex);
    void GoToPage(int pageIndex);
    void ZoomBy(qreal factor);
    void Print();

    PaperView* view;
    QAction* firstPageAction;
    QAction* previousPageAction;
    QAction* nextPageAction;
    QAction* lastPageAction;
    QSpinBox* pageNumberBox;
    QLabel* pageCountLabel;
    QAction* zoomInAction;
    QAction* zoomOutAction;
    QAction* fitWidthAction;
    QAction* actualSizeAction;
    QAction* printAction;
};

// Adds an action with the theme's icon (or the program's own) and a tooltip naming its
// shortcuts.
QAction* AddToolAction(QToolBar* toolBar, const char* iconName, const QString& text,
                       const QList<QKeySequence>& shortcuts);

} // namespace quorvane
