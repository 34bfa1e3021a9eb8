#pragma once

#include "app/BuildRun.h"

#include <QWidget>

#include <string>

namespace quorvane {

class CAcroAXDocShim;

// The program's one window: performs the build run when it initialises and shows the paper
// in its viewer, which it keeps sized to the client area less a margin.
class CQuorvaneDlg : public QWidget {
    Q_OBJECT

public:
    // shareImages: embed an image file drawn several times only once.
    explicit CQuorvaneDlg(bool shareImages = false);
    ~CQuorvaneDlg() override;

    // Opens the document (a failure is shown and closes the window once its events run),
    // performs the build run, fits the window to the screen's available area and creates the
    // viewer on the written paper. Call once, before the window is shown.
    void OnInitDialog();

    CAcroAXDocShim* Viewer() const { return viewer; }
    const ExamList& Records() const { return examList; }
    // Where the build run writes the paper; empty before OnInitDialog.
    const std::string& OutputPath() const { return outputPath; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateViewer();
    void FreeRecords();

    CAcroAXDocShim* viewer;
    ExamPaperComposer composer;
    ExamList examList;
    std::string outputPath;
};

} // namespace quorvane
