// The main window as the user meets it: started on a program folder, showing page 1 of the
// paper, following resizes and freeing its records when closed.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/PdfToolBar.h"
#include "app/window/ViewerGeometry.h"

#include "FailingDocumentCreation.h"
#include "WindowTestSupport.h"
#include "fs/Folders.h"

#include <QDir>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// A page at 100 percent carries far more ink than this: rules, title and question text.
constexpr int kMinInkPixels = 2000;
constexpr int kRenderTimeoutMs = 20000;
constexpr int kCloseTimeoutMs = 5000;

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        testing::FailDocumentCreation(false);
        SetProgramAppFolderOverride(std::nullopt);
        SetUserAppFolderOverride(std::nullopt);
    }

    // The bundled sample when the source tree has it, else a small one made here.
    fs::path SampleOrSmallProgramFolder() {
        const fs::path sample = QUORVANE_SAMPLE_FOLDER;
        if (fs::exists(sample / "qvd" / "exam.txt")) {
            return sample;
        }
        const fs::path small = temp.path / "program";
        testing::WriteSmallProgramFolder(small);
        return small;
    }

    void UseFolders(const fs::path& program, const fs::path& user) {
        SetProgramAppFolderOverride(program.string());
        SetUserAppFolderOverride(user.string());
    }

    TempFolder temp;
};

TEST_F(WindowTest, ShowsPageOneAndKeepsTheViewerInsideTheClientArea) {
    UseFolders(SampleOrSmallProgramFolder(), temp.path / "user");
    CQuorvaneDlg dialog;
    dialog.OnInitDialog();
    // Before the window is shown: it covers the screen's available area, and the viewer has
    // its rectangle of creation, which reaches past the client area until the next resize.
    const QRect workArea = dialog.screen()->availableGeometry();
    EXPECT_EQ(dialog.geometry(), workArea);
    EXPECT_EQ(dialog.Viewer()->geometry(), ViewerRectAtCreation(workArea));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.windowTitle(), "Quorvane");
    if (QDir(":/icons/hicolor").exists()) {
        EXPECT_FALSE(dialog.windowIcon().isNull());
    }
    EXPECT_FALSE(dialog.Records().empty());
    EXPECT_EQ(dialog.OutputPath(), (temp.path / "user" / "quorv" / "quorv.pdf").string());
    EXPECT_TRUE(testing::LooksLikePdf(testing::ReadFile(dialog.OutputPath())));

    CAcroAXDocShim* viewer = dialog.Viewer();
    ASSERT_TRUE(viewer->IsCreated());
    EXPECT_TRUE(viewer->ToolBar()->isVisible());
    EXPECT_EQ(viewer->Message(), "");
    QPdfView* view = viewer->PageView();
    EXPECT_GE(view->document()->pageCount(), 1);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_EQ(view->zoomFactor(), 1.0);
    EXPECT_EQ(view->pageNavigator()->currentPage(), 0);
    EXPECT_EQ(viewer->ToolBar()->ShownPageNumber(), 1);
    EXPECT_EQ(viewer->geometry(), QRect(10, 10, dialog.width() - 20, dialog.height() - 20));

    // Pages are rendered in the background; wait until page 1 shows its ink.
    int ink = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            ink = testing::InkPixelCount(view->viewport()->grab().toImage());
            return ink >= kMinInkPixels;
        },
        kRenderTimeoutMs))
        << "ink pixels: " << ink;
    // Kept beside the test for a person to look at.
    dialog.grab().save(QUORVANE_WINDOW_SCREENSHOT);

    dialog.resize(800, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == QSize(800, 600); }));
    EXPECT_EQ(viewer->geometry(), QRect(10, 10, 780, 580));

    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Records().empty());
}

// Escape belongs to what is open in the window; Ctrl+Q closes it like the close button.
TEST_F(WindowTest, EscapeKeepsTheWindowAndCtrlQClosesItAndFreesTheRecords) {
    const fs::path program = temp.path / "program";
    testing::WriteSmallProgramFolder(program);
    UseFolders(program, temp.path / "user");
    CQuorvaneDlg dialog;
    dialog.OnInitDialog();
    dialog.show();
    // Without a window manager nothing activates the window but the program itself.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.Records().size(), 2u);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Records().size(), 2u);
    QTest::keyClick(&dialog, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Records().empty());
}

TEST_F(WindowTest, APaperThatWasNotWrittenIsNamedInTheViewer) {
    const fs::path program = temp.path / "program";
    testing::WriteSmallProgramFolder(program);
    // A file where the user folder's parent should be: the output folder cannot be made.
    testing::WriteFile(temp.path / "blocker", "a file");
    UseFolders(program, temp.path / "blocker" / "user");
    CQuorvaneDlg dialog;
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CAcroAXDocShim* viewer = dialog.Viewer();
    ASSERT_TRUE(viewer->IsCreated());
    EXPECT_TRUE(viewer->Message().contains(QString::fromStdString(dialog.OutputPath())))
        << viewer->Message().toStdString();
    EXPECT_FALSE(viewer->PageView()->isVisible());
}

TEST_F(WindowTest, AFailedDocumentIsToldOnceAndTheWindowClosesByItself) {
    const fs::path program = temp.path / "program";
    testing::WriteSmallProgramFolder(program);
    UseFolders(program, temp.path / "user");
    // A stand-in user answers every message box, noting its text.
    testing::MessageBoxUser user;

    testing::FailDocumentCreation(true);
    CQuorvaneDlg dialog;
    dialog.OnInitDialog();
    testing::FailDocumentCreation(false);
    EXPECT_EQ(user.Messages(), QStringList{"PDF Library call fail!"});
    // The build run still followed: the records are there, but no paper was written, and the
    // viewer names the file it could not show.
    EXPECT_EQ(dialog.Records().size(), 2u);
    EXPECT_FALSE(fs::exists(dialog.OutputPath()));
    CAcroAXDocShim* viewer = dialog.Viewer();
    ASSERT_TRUE(viewer->IsCreated());
    EXPECT_TRUE(viewer->Message().contains(QString::fromStdString(dialog.OutputPath())))
        << viewer->Message().toStdString();

    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, kCloseTimeoutMs));
    EXPECT_TRUE(dialog.Records().empty());
    EXPECT_EQ(user.Messages().size(), 1);
}

} // namespace
} // namespace quorvane
