#include "app/window/CQuorvaneDlg.h"

#include "app/window/AppIcon.h"
#include "app/window/CAcroAXDocShim.h"
#include "app/window/ViewerGeometry.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

namespace quorvane {

namespace {

constexpr const char* kWindowTitle = "Quorvane";
constexpr const char* kOpenFailedMessage = "PDF Library call fail!";
constexpr const char* kViewerFailedMessage = "Failed to create adobe wnd";
constexpr float kInitialZoomPercent = 100.0f;

} // namespace

CQuorvaneDlg::CQuorvaneDlg(bool shareImages) : viewer(new CAcroAXDocShim(this)) {
    setWindowTitle(kWindowTitle);
    setWindowIcon(LoadApplicationIcon());
    composer.shareImages = shareImages;
    // Escape closes the window like its close button, through closeEvent.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
}

// The records go with the window also when it ends without a close request.
CQuorvaneDlg::~CQuorvaneDlg() {
    FreeRecords();
}

void CQuorvaneDlg::OnInitDialog() {
    if (!composer.OpenDocument()) {
        QMessageBox::critical(this, windowTitle(), kOpenFailedMessage, QMessageBox::Ok);
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // The run goes on without a document; it then writes nothing.
    outputPath = BuildExamPaper(composer, examList).outputPath;
    CreateViewer();
    viewer->OpenFile(outputPath);
    viewer->SetZoom(kInitialZoomPercent);
}

void CQuorvaneDlg::CreateViewer() {
    const QRect workArea = screen()->availableGeometry();
    resize(workArea.size());
    // The area's own corner rather than the screen origin, which may lie under a panel.
    move(workArea.topLeft());
    if (!viewer->Create(ViewerRectAtCreation(workArea))) {
        QMessageBox::warning(this, windowTitle(), kViewerFailedMessage, QMessageBox::Ok);
        return;
    }
    viewer->ShowToolbar(true);
}

void CQuorvaneDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (viewer->IsCreated()) {
        viewer->setGeometry(ViewerRectForClient(event->size()));
    }
}

void CQuorvaneDlg::closeEvent(QCloseEvent* event) {
    FreeRecords();
    QWidget::closeEvent(event);
}

void CQuorvaneDlg::FreeRecords() {
    examList.clear();
}

} // namespace quorvane
