#pragma once

#include "app/window/PageStrip.h"

#include <QWidget>

#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QPdfDocument;
class QPdfPageRenderer;
class QPdfView;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;

namespace quorvane {

class PaperView;
class PdfToolBar;

// The PDF viewer inside the main window: a toolbar row above the pages and a status bar with
// the page and zoom below them. It exists as a hidden, empty child until Create; requests
// before that do nothing.
class CAcroAXDocShim : public QWidget {
    Q_OBJECT

public:
    explicit CAcroAXDocShim(QWidget* parent);

    // Builds the toolbar and the page view, places the viewer at rect (parent coordinates)
    // and shows it. False when it has no parent or was created before.
    bool Create(const QRect& rect);
    bool IsCreated() const;

    // Shows or hides the toolbar row.
    void ShowToolbar(bool on);
    // Puts a toolbar of the window's in the row, before the viewer's own. Needs Create.
    void AddToolBar(QToolBar* bar);

    // Loads the PDF file at path (bytes as the file system holds them) and shows its first
    // page. False when it cannot; the viewer then shows a message naming the path instead.
    bool OpenFile(const std::string& path);

    // Shows the PDF file at path at position (its page brought into range), keeping the zoom.
    // A file that cannot be shown changes nothing: the paper shown stays. False then. The
    // pages shown before stay on screen until the new ones are drawn (PaperShown), never a
    // blank page between them.
    bool ShowFile(const std::string& path, PagePosition position);

    // A line above the pages that stays until replaced; an empty text hides it.
    void ShowNotice(const QString& text);
    QString Notice() const;
    // Puts panel beside the pages, in a splitter the user can drag. Needs Create.
    void AddSidePanel(QWidget* panel);

    // Shows the pages at percent of their size (100: a point of the paper is a point on the
    // screen).
    void SetZoom(float percent);

    // For the window and its tests; null before Create.
    QPdfView* PageView() const;
    PaperView* Pages() const { return pageView; }
    PdfToolBar* ToolBar() const { return toolBar; }
    QStatusBar* StatusBar() const { return statusBar; }
    // The message shown in place of the pages; empty while pages are shown.
    QString Message() const;
    // The status bar's page and zoom texts.
    QString PageText() const;
    QString ZoomText() const;
    // True while the pages of the file shown before stand in for the new file's.
    bool IsSwapping() const;

signals:
    // The pages of the file given to ShowFile are on screen.
    void PaperShown();

private:
    // Loads fileName into the document and shows its pages; on failure closes it and shows a
    // message naming the file instead.
    bool LoadDocument(const QString& fileName);
    void ShowMessage(const QString& text);
    void UpdateStatus();
    void FreezePages();
    void CheckSwapDone();
    void EndSwap();
    void OnPageRendered(int pageNumber);
    bool ViewDrawsPages() const;

    QPdfDocument* document = nullptr;
    QWidget* toolRow = nullptr;
    QHBoxLayout* toolRowLayout = nullptr;
    PdfToolBar* toolBar = nullptr;
    QStackedWidget* pages = nullptr;
    PaperView* pageView = nullptr;
    QLabel* messageLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    QSplitter* splitter = nullptr;
    // The pages shown before a swap, over the view until its new pages are drawn.
    QLabel* frozenPages = nullptr;
    QTimer* swapCheck = nullptr;
    // The view's own renderer, when it can be found; otherwise swaps look at the view.
    QPdfPageRenderer* pageRenderer = nullptr;
    bool swapWaiting = false; // for the renderer, until kLongestSwapMs
    int swapChecks = 0;
    QStatusBar* statusBar = nullptr;
    QLabel* pageLabel = nullptr;
    QLabel* zoomLabel = nullptr;
};

} // namespace quorvane
