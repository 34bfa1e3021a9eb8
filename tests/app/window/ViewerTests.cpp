// The viewer on its own: creation, loading, the message for a file it cannot show, and its
// toolbar.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/PdfToolBar.h"

#include "WindowTestSupport.h"

#include <QAction>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

const QRect kViewerRect(10, 10, 600, 500);

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(kViewerRect.width() + 20, kViewerRect.height() + 20);
        host.show();
    }

    // A viewer created in the host with its toolbar, showing a three-page file at 100 percent;
    // nullptr when any step fails.
    CAcroAXDocShim* OpenThreePages() {
        const fs::path file = temp.path / "three pages.pdf";
        testing::WritePdf(file, 3);
        auto* viewer = new CAcroAXDocShim(&host);
        if (!viewer->Create(kViewerRect)) {
            return nullptr;
        }
        viewer->ShowToolbar(true);
        if (!viewer->OpenFile(file.string())) {
            return nullptr;
        }
        viewer->SetZoom(100);
        return viewer;
    }

    TempFolder temp;
    QWidget host;
};

TEST_F(ViewerTest, BeforeCreationRequestsDoNothing) {
    auto* viewer = new CAcroAXDocShim(&host);
    EXPECT_FALSE(viewer->IsCreated());
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_FALSE(viewer->OpenFile("/nonexistent.pdf"));
    viewer->ShowToolbar(true);
    viewer->SetZoom(100);
    EXPECT_EQ(viewer->PageView(), nullptr);
    EXPECT_EQ(viewer->Message(), "");
}

TEST_F(ViewerTest, IsCreatedOnceAndOnlyWithAParent) {
    CAcroAXDocShim orphan(nullptr);
    EXPECT_FALSE(orphan.Create(kViewerRect));
    auto* viewer = new CAcroAXDocShim(&host);
    ASSERT_TRUE(viewer->Create(kViewerRect));
    EXPECT_TRUE(viewer->IsCreated());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->geometry(), kViewerRect);
    EXPECT_EQ(viewer->objectName(), "AdobeWnd");
    EXPECT_FALSE(viewer->ToolBar()->isVisible());
    viewer->ShowToolbar(true);
    EXPECT_TRUE(viewer->ToolBar()->isVisible());
    EXPECT_FALSE(viewer->Create(kViewerRect));
}

TEST_F(ViewerTest, AFileItCannotShowGivesAMessageWithItsPath) {
    const fs::path notPdf = temp.path / "not a paper.pdf";
    testing::WriteFile(notPdf, "plain text");
    const fs::path missing = temp.path / "quorv" / "quorv.pdf";
    auto* viewer = new CAcroAXDocShim(&host);
    ASSERT_TRUE(viewer->Create(kViewerRect));
    for (const fs::path& path : {missing, notPdf}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(viewer->OpenFile(path.string()));
        EXPECT_TRUE(viewer->Message().contains(QString::fromStdString(path.string())))
            << viewer->Message().toStdString();
        EXPECT_FALSE(viewer->PageView()->isVisible());
        EXPECT_FALSE(viewer->ToolBar()->PrintAction()->isEnabled());
    }
    // A good file afterwards shows its pages again.
    const fs::path good = temp.path / "good.pdf";
    testing::WritePdf(good, 1);
    EXPECT_TRUE(viewer->OpenFile(good.string()));
    EXPECT_EQ(viewer->Message(), "");
    EXPECT_TRUE(viewer->PageView()->isVisible());
}

TEST_F(ViewerTest, ToolbarNavigatesAndZooms) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    QPdfView* view = viewer->PageView();
    PdfToolBar* toolBar = viewer->ToolBar();
    EXPECT_EQ(view->document()->pageCount(), 3);
    EXPECT_EQ(view->zoomFactor(), 1.0);
    EXPECT_EQ(toolBar->ShownPageNumber(), 1);
    EXPECT_FALSE(toolBar->PreviousPageAction()->isEnabled());
    EXPECT_TRUE(toolBar->NextPageAction()->isEnabled());

    struct Step {
        const char* name;
        QAction* action;
        int pageNumber;
    };
    const Step pages[] = {
        {"next", toolBar->NextPageAction(), 2},
        {"next again", toolBar->NextPageAction(), 3},
        {"previous", toolBar->PreviousPageAction(), 2},
    };
    for (const Step& step : pages) {
        SCOPED_TRACE(step.name);
        step.action->trigger();
        EXPECT_EQ(view->pageNavigator()->currentPage(), step.pageNumber - 1);
        EXPECT_EQ(toolBar->ShownPageNumber(), step.pageNumber);
    }

    struct ZoomStep {
        const char* name;
        QAction* action;
        QPdfView::ZoomMode mode;
        qreal factor; // checked in Custom mode only
    };
    const ZoomStep zooms[] = {
        {"zoom in", toolBar->ZoomInAction(), QPdfView::ZoomMode::Custom, 1.25},
        {"zoom in again", toolBar->ZoomInAction(), QPdfView::ZoomMode::Custom, 1.5625},
        {"zoom out", toolBar->ZoomOutAction(), QPdfView::ZoomMode::Custom, 1.25},
        {"100%", toolBar->ActualSizeAction(), QPdfView::ZoomMode::Custom, 1.0},
        {"fit width", toolBar->FitWidthAction(), QPdfView::ZoomMode::FitToWidth, 0},
    };
    for (const ZoomStep& step : zooms) {
        SCOPED_TRACE(step.name);
        step.action->trigger();
        EXPECT_EQ(view->zoomMode(), step.mode);
        if (step.mode == QPdfView::ZoomMode::Custom) {
            EXPECT_DOUBLE_EQ(view->zoomFactor(), step.factor);
        }
    }
    // Zooming out of "fit width" starts from the size shown, not from the last custom zoom.
    const qreal pageWidthPixels =
        view->document()->pagePointSize(0).width() * view->logicalDpiX() / 72.0;
    toolBar->ZoomOutAction()->trigger();
    EXPECT_NEAR(view->zoomFactor() * 1.25 * pageWidthPixels, view->viewport()->width(),
                0.1 * view->viewport()->width());
}

TEST_F(ViewerTest, ScrollingThroughThePagesShowsTheNumberOfThePageInView) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    QPdfView* view = viewer->PageView();
    QScrollBar* scrollBar = view->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->ToolBar()->ShownPageNumber(), 3);
    EXPECT_FALSE(viewer->ToolBar()->NextPageAction()->isEnabled());
    scrollBar->setValue(scrollBar->minimum());
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->ToolBar()->ShownPageNumber(), 1);
}

} // namespace
} // namespace quorvane
