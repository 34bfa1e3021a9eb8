// The viewer on its own: creation, loading, the message for a file it cannot show, and its
// toolbar.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/PaperView.h"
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

// The host is made 20 pixels larger each way, 620 by 520, which leaves a border of 10 pixels on
// every side.
const QRect kViewerRect(10, 10, 600, 500);

// Gives each test a fresh host window, already on screen, and a folder for its files. Tests make
// their own viewer inside the host, either directly or through OpenThreePages.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(kViewerRect.width() + 20, kViewerRect.height() + 20);
        // A child widget counts as visible only while its parents are, so the checks of isVisible
        // need the host shown.
        host.show();
    }

    // A viewer created in the host with its toolbar, showing a three-page file at 100 percent;
    // nullptr when any step fails.
    CAcroAXDocShim* OpenThreePages() {
        const fs::path file = temp.path / "three pages.pdf";
        testing::WritePdf(file, 3);
        auto* viewer = new CAcroAXDocShim(&host);
        // Creation has to come first: until it succeeds, opening a file fails and there is no page
        // view to use.
        if (!viewer->Create(kViewerRect)) {
            return nullptr;
        }
        viewer->ShowToolbar(true);
        if (!viewer->OpenFile(file.string())) {
            return nullptr;
        }
        // Takes percent, unlike the view's own SetZoom, which takes a factor: 100 here is 1.0
        // there. The zoom tests count their steps from this known start.
        viewer->SetZoom(100);
        return viewer;
    }

    // Members are destroyed in reverse order, so the host goes before the folder whose files its
    // viewer may still have open.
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
    // The page view is null until Create succeeds, so callers must not use it earlier.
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
    // A second creation is refused even with the same rectangle.
    EXPECT_FALSE(viewer->Create(kViewerRect));
}

TEST_F(ViewerTest, AFileItCannotShowGivesAMessageWithItsPath) {
    const fs::path notPdf = temp.path / "not a paper.pdf";
    testing::WriteFile(notPdf, "plain text");
    const fs::path missing = temp.path / "quorv" / "quorv.pdf";
    auto* viewer = new CAcroAXDocShim(&host);
    ASSERT_TRUE(viewer->Create(kViewerRect));
    // Both files go to the same viewer, so the second failure must replace the message of the
    // first with its own path.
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
    // Each step starts where the last one ended: page 1 goes to 2, then 3, then back to 2.
    const Step pages[] = {
        {"next", toolBar->NextPageAction(), 2},
        {"next again", toolBar->NextPageAction(), 3},
        {"previous", toolBar->PreviousPageAction(), 2},
    };
    for (const Step& step : pages) {
        SCOPED_TRACE(step.name);
        step.action->trigger();
        // The navigator counts pages from 0 and the toolbar from 1.
        EXPECT_EQ(view->pageNavigator()->currentPage(), step.pageNumber - 1);
        EXPECT_EQ(toolBar->ShownPageNumber(), step.pageNumber);
    }

    struct ZoomStep {
        const char* name;
        QAction* action;
        QPdfView::ZoomMode mode;
        qreal factor; // checked in Custom mode only
    };
    // The steps build on each other by a factor of 1.25: 1.0 becomes 1.25, then 1.5625, and
    // zooming out divides back to 1.25. The 100% action sets 1.0 whatever came before.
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
    // Undoing one step of 1.25 must give back a page about as wide as the viewport; the tenth
    // allowed leaves room for margins. At 96 dpi an A4 page is about 793 pixels wide, so a step
    // from the old 1.0 to 0.8 would give 793 against at most 600 and fail.
    EXPECT_NEAR(view->zoomFactor() * 1.25 * pageWidthPixels, view->viewport()->width(),
                0.1 * view->viewport()->width());
}

TEST_F(ViewerTest, ScrollingThroughThePagesShowsTheNumberOfThePageInView) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    QPdfView* view = viewer->PageView();
    QScrollBar* scrollBar = view->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
    // Lets queued events run before the toolbar is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->ToolBar()->ShownPageNumber(), 3);
    EXPECT_FALSE(viewer->ToolBar()->NextPageAction()->isEnabled());
    scrollBar->setValue(scrollBar->minimum());
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->ToolBar()->ShownPageNumber(), 1);
}

// The view's own choice of current page, made afresh: it is only made when the view scrolls.
int PageTheViewSees(QPdfView* view) {
    QScrollBar* scrollBar = view->verticalScrollBar();
    const int value = scrollBar->value();
    // Setting a scroll bar to the value it already has signals nothing, so it is moved one pixel
    // and back. At the minimum it moves up instead, because a lower value would be clamped to no
    // change: 0 goes to 1 and back, 120 to 119 and back.
    scrollBar->setValue(value > scrollBar->minimum() ? value - 1 : value + 1);
    scrollBar->setValue(value);
    return view->pageNavigator()->currentPage();
}

TEST_F(ViewerTest, ZoomingOnPageThreeStaysOnPageThree) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    PaperView* view = viewer->Pages();
    PdfToolBar* toolBar = viewer->ToolBar();
    toolBar->LastPageAction()->trigger();
    ASSERT_EQ(view->pageNavigator()->currentPage(), 2);

    struct Step {
        const char* name;
        QAction* action;
    };
    // The order matters, as each zoom starts from the one before. "Zoom out of fit" leaves a
    // fitted size, and the last step divides 100% by 1.25 to give 80%.
    const Step steps[] = {
        {"zoom in", toolBar->ZoomInAction()},          {"zoom in again", toolBar->ZoomInAction()},
        {"zoom out", toolBar->ZoomOutAction()},        {"fit width", toolBar->FitWidthAction()},
        {"zoom out of fit", toolBar->ZoomOutAction()}, {"100%", toolBar->ActualSizeAction()},
        {"zoom out to 80%", toolBar->ZoomOutAction()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken afresh before each step, so the tolerance below applies to one zoom and not to the
        // drift of all of them.
        const qreal depth = view->Position().depth;
        step.action->trigger();
        EXPECT_EQ(view->pageNavigator()->currentPage(), 2);
        EXPECT_EQ(toolBar->ShownPageNumber(), 3);
        // The navigator may simply have kept its number; asking the view again proves that the
        // scroll position also lies on page 3.
        EXPECT_EQ(PageTheViewSees(view), 2);
        EXPECT_EQ(viewer->PageText(), "Page 3 of 3");
        // Uses the zoom factor shown, since in "fit width" the size follows the viewport and not a
        // chosen factor.
        EXPECT_EQ(viewer->ZoomText(), QString("%1%").arg(qRound(view->ShownZoomFactor() * 100)));
        // The same place of the page stays under the view's current-page line.
        EXPECT_NEAR(view->Position().depth, depth, 0.01);
    }
}

// The page layout the view is given is the view's own: every page's top, from the model,
// is where the view sees that page begin.
TEST_F(ViewerTest, GoingToAPageShowsItsTopAtEveryZoom) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    PaperView* view = viewer->Pages();
    for (const qreal zoom : {0.5, 1.0, 1.7}) {
        view->SetZoom(QPdfView::ZoomMode::Custom, zoom);
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(QString("zoom %1, page %2").arg(zoom).arg(page).toStdString());
            view->GoToPage(page);
            // At the end of its range the scroll bar may stop before the page's top reaches the
            // top of the viewport, so the place can only be checked short of that.
            if (view->verticalScrollBar()->value() < view->verticalScrollBar()->maximum()) {
                EXPECT_EQ(PageTheViewSees(view), page);
                // Depth is the part of the page above the view's current-page line, which lies 0.4
                // of the viewport down. With a viewport 480 pixels high at 96 dpi and zoom 1.0,
                // that is 192 of an A4 page's 1123 pixels, or about 0.17.
                EXPECT_NEAR(view->Position().depth,
                            0.4 * view->viewport()->height() /
                                (view->document()->pagePointSize(page).height() * zoom *
                                 view->logicalDpiY() / 72.0),
                            0.02);
            }
        }
    }
}

TEST_F(ViewerTest, KeysNavigateAndZoom) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    PaperView* view = viewer->Pages();
    host.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    view->setFocus();
    struct Row {
        const char* name;
        QKeyCombination key;
        int page;
        QPdfView::ZoomMode mode;
        qreal factor; // checked in Custom mode only
    };
    // Pages count from 0 and each row carries on from the last. Page keys must leave the zoom
    // alone, and zoom keys the page. Ctrl+0 fits the width; it does not return to 100%.
    const Row rows[] = {
        {"End", Qt::Key_End, 2, QPdfView::ZoomMode::Custom, 1.0},
        {"Page Up", Qt::Key_PageUp, 1, QPdfView::ZoomMode::Custom, 1.0},
        {"Ctrl++", Qt::CTRL | Qt::Key_Plus, 1, QPdfView::ZoomMode::Custom, 1.25},
        {"Ctrl+-", Qt::CTRL | Qt::Key_Minus, 1, QPdfView::ZoomMode::Custom, 1.0},
        {"Ctrl+0", Qt::CTRL | Qt::Key_0, 1, QPdfView::ZoomMode::FitToWidth, 0},
        {"Page Down", Qt::Key_PageDown, 2, QPdfView::ZoomMode::FitToWidth, 0},
        {"Home", Qt::Key_Home, 0, QPdfView::ZoomMode::FitToWidth, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::keyClick(view, row.key.key(), row.key.keyboardModifiers());
        EXPECT_EQ(view->pageNavigator()->currentPage(), row.page);
        EXPECT_EQ(view->zoomMode(), row.mode);
        if (row.mode == QPdfView::ZoomMode::Custom) {
            EXPECT_DOUBLE_EQ(view->zoomFactor(), row.factor);
        }
    }
}

TEST_F(ViewerTest, AFileThatCannotBeShownLeavesThePaperShown) {
    CAcroAXDocShim* viewer = OpenThreePages();
    ASSERT_NE(viewer, nullptr);
    PaperView* view = viewer->Pages();
    // Moves off the first page, so that a jump back to the start would be noticed.
    view->GoToPage(1);
    const fs::path broken = temp.path / "broken.pdf";
    testing::WriteFile(broken, "%PDF-1.4 cut short");
    // Unlike OpenFile, which hides the pages and gives a message, ShowFile keeps the old paper on
    // failure. Position {0, 0} must not be applied either: the view stays on page index 1.
    EXPECT_FALSE(viewer->ShowFile(broken.string(), {0, 0}));
    EXPECT_EQ(view->document()->pageCount(), 3);
    EXPECT_EQ(view->pageNavigator()->currentPage(), 1);
    EXPECT_EQ(viewer->Message(), "");

    // A good file of two pages: shown at the page asked for, brought into its range.
    const fs::path two = temp.path / "two pages.pdf";
    testing::WritePdf(two, 2);
    // Index 2 lies past a file of two pages, whose indexes are 0 and 1, so it is brought down to
    // 1, the last page.
    ASSERT_TRUE(viewer->ShowFile(two.string(), {2, 0.3}));
    EXPECT_EQ(view->document()->pageCount(), 2);
    EXPECT_EQ(view->pageNavigator()->currentPage(), 1);
    EXPECT_EQ(viewer->PageText(), "Page 2 of 2");
}

} // namespace
} // namespace quorvane
