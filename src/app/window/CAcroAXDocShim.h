#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

namespace quorvane {

class PdfToolBar;

// The PDF viewer inside the main window: a toolbar of its own above the pages. It exists as
// a hidden, empty child until Create; requests before that do nothing.
class CAcroAXDocShim : public QWidget {
    Q_OBJECT

public:
    explicit CAcroAXDocShim(QWidget* parent);

    // Builds the toolbar and the page view, places the viewer at rect (parent coordinates)
    // and shows it. False when it has no parent or was created before.
    bool Create(const QRect& rect);
    bool IsCreated() const;

    void ShowToolbar(bool on);

    // Loads the PDF file at path (bytes as the file system holds them) and shows its first
    // page. False when it cannot; the viewer then shows a message naming the path instead.
    bool OpenFile(const std::string& path);

    // Shows the pages at percent of their size (100: a point of the paper is a point on the
    // screen).
    void SetZoom(float percent);

    // For the window and its tests; null before Create.
    QPdfView* PageView() const { return pageView; }
    PdfToolBar* ToolBar() const { return toolBar; }
    // The message shown in place of the pages; empty while pages are shown.
    QString Message() const;

private:
    void ShowMessage(const QString& text);

    QPdfDocument* document = nullptr;
    PdfToolBar* toolBar = nullptr;
    QStackedWidget* pages = nullptr;
    QPdfView* pageView = nullptr;
    QLabel* messageLabel = nullptr;
};

} // namespace quorvane
