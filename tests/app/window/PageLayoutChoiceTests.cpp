// The window's page size and large print: chosen in the toolbar, they make every paper built
// from then on, the one shown first.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/PageSizeChoice.h"
#include "app/window/PaperBuilder.h"
#include "app/window/PaperView.h"

#include "WorkbenchTestSupport.h"
#include "fs/Folders.h"
#include "layout/PageSize.h"

#include <QAction>
#include <QPdfDocument>

#include <gtest/gtest.h>

namespace quorvane {
namespace {


constexpr double kTolerance = 0.5; // points, as the PDF reader gives them

class PageLayoutChoiceTest : public testing::ExamWindowTest {
protected:
    // The size of every page of the paper shown, read from its file.
    static std::vector<QSizeF> ShownPageSizes(const CQuorvaneDlg& dialog) {
        QPdfDocument document;
        std::vector<QSizeF> sizes;
        if (document.load(QString::fromStdString(dialog.ShownPath())) !=
            QPdfDocument::Error::None) {
            return sizes;
        }
        for (int page = 0; page < document.pageCount(); ++page) {
            sizes.push_back(document.pagePointSize(page));
        }
        return sizes;
    }

    static void ExpectShownOn(const CQuorvaneDlg& dialog, PageSize size) {
        const PageLayout sheet = PageLayoutOf(size);
        const std::vector<QSizeF> sizes = ShownPageSizes(dialog);
        ASSERT_FALSE(sizes.empty()) << dialog.ShownPath();
        for (const QSizeF& page : sizes) {
            EXPECT_NEAR(page.width(), sheet.width, kTolerance);
            EXPECT_NEAR(page.height(), sheet.height, kTolerance);
        }
        // The viewer has the new file open, not the old one.
        EXPECT_EQ(dialog.Viewer()->PageView()->document()->pageCount(),
                  static_cast<int>(sizes.size()));
    }
};

TEST_F(PageLayoutChoiceTest, ChoosingASizeAndLargePrintRebuildsThePaperShown) {
    CQuorvaneDlg dialog;
    Start(dialog);
    PageSizeChoice* sizes = dialog.PageSizeChooser();
    QAction* largePrint = dialog.LargePrintAction();
    ASSERT_NE(sizes, nullptr);
    ASSERT_NE(largePrint, nullptr);
    ASSERT_EQ(sizes->count(), 4);
    EXPECT_EQ(sizes->itemText(1), "B4");
    EXPECT_EQ(sizes->Chosen(), PageSize::A4);
    EXPECT_TRUE(largePrint->isCheckable());
    EXPECT_FALSE(largePrint->isChecked());
    dialog.ShowPaper(PaperKind::Student);
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    ASSERT_EQ(dialog.ShownKind(), PaperKind::Student);
    ExpectShownOn(dialog, PageSize::A4);
    const std::size_t twoColumnPages = ShownPageSizes(dialog).size();

    // B4 from the toolbar: the papers of A4 are not offered any more and the student paper
    // comes back on B4.
    sizes->setCurrentIndex(sizes->findData(static_cast<int>(PageSize::B4)));
    EXPECT_EQ(dialog.ChosenPageSize(), PageSize::B4);
    EXPECT_FALSE(dialog.Papers().IsComplete());
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Student);
    ExpectShownOn(dialog, PageSize::B4);
    EXPECT_EQ(ShownPageSizes(dialog).size(), twoColumnPages); // an enlarged A4 paper

    // Large print on B4: one column, more pages, the same sheet.
    largePrint->trigger();
    EXPECT_TRUE(dialog.ChosenLargePrint());
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Student);
    ExpectShownOn(dialog, PageSize::B4);
    EXPECT_GT(ShownPageSizes(dialog).size(), twoColumnPages);
    ASSERT_TRUE(testing::WaitForPageInk(dialog));
    testing::SaveScreenshot(dialog, "quorvane-large-print-b4");

    // Another paper, once chosen, is built the same way: the teacher paper keeps its layout
    // in large print but is on B4.
    dialog.ShowPaper(PaperKind::Teacher);
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Teacher);
    ExpectShownOn(dialog, PageSize::B4);
    const int runs = dialog.Builder()->RunsStarted();

    // Choosing what is chosen builds nothing; back to A4 without large print rebuilds.
    dialog.SetPageLayout(PageSize::B4, true);
    EXPECT_EQ(dialog.Builder()->RunsStarted(), runs);
    dialog.SetPageLayout(PageSize::A4, false);
    EXPECT_EQ(sizes->Chosen(), PageSize::A4);
    EXPECT_FALSE(largePrint->isChecked());
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_GT(dialog.Builder()->RunsStarted(), runs);
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Teacher);
    ExpectShownOn(dialog, PageSize::A4);
}

TEST_F(PageLayoutChoiceTest, TheCommandLinesPageSizeAndLargePrintAreShownChosen) {
    PaperRequest options;
    options.papers = {PaperKind::Student};
    options.pageSize = PageSize::Letter;
    options.largePrint = true;
    CQuorvaneDlg dialog(options);
    Start(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownKind() == PaperKind::Student; },
                                testing::kBuildTimeoutMs));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.PageSizeChooser()->Chosen(), PageSize::Letter);
    EXPECT_TRUE(dialog.LargePrintAction()->isChecked());
    ExpectShownOn(dialog, PageSize::Letter);
    // The start-up teacher paper is on the same sheet.
    dialog.ShowPaper(PaperKind::Teacher);
    ExpectShownOn(dialog, PageSize::Letter);
}

} // namespace
} // namespace quorvane
