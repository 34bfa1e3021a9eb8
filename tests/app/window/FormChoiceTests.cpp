// The window with exam forms: the form choice beside the paper choice keeps the page.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/PaperBuilder.h"
#include "app/window/PaperChoice.h"
#include "app/window/PaperView.h"

#include "WorkbenchTestSupport.h"
#include "fs/Folders.h"

#include <QComboBox>
#include <QPdfDocument>
#include <QPdfPageNavigator>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

constexpr int kQuestionCount = 14;

class FormChoiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetProgramAppFolderOverride(std::nullopt);
        SetUserAppFolderOverride(std::nullopt);
    }

    void Start(CQuorvaneDlg& dialog) {
        testing::WriteExamFolder(program, kQuestionCount);
        SetProgramAppFolderOverride(program.string());
        SetUserAppFolderOverride(user.string());
        dialog.OnInitDialog();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(testing::WaitForBuilds(dialog));
    }

    static int CurrentPage(const CQuorvaneDlg& dialog) {
        return dialog.Viewer()->PageView()->pageNavigator()->currentPage();
    }

    TempFolder temp;
    fs::path program = temp.path / "program";
    fs::path user = temp.path / "user";
};

TEST_F(FormChoiceTest, SwitchingTheFormKeepsThePaperAndItsPage) {
    PaperRequest options;
    options.papers = {PaperKind::Student};
    options.formCount = 3;
    CQuorvaneDlg dialog(options);
    Start(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownKind() == PaperKind::Student; },
                                testing::kBuildTimeoutMs));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    QComboBox* forms = dialog.FormChooser();
    ASSERT_NE(forms, nullptr);
    ASSERT_EQ(forms->count(), 3);
    EXPECT_EQ(forms->itemText(1), QString::fromUtf8("B\xED\x98\x95"));
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv-student-A.pdf").string());
    ASSERT_GE(dialog.Viewer()->PageView()->document()->pageCount(), 2);
    dialog.Viewer()->Pages()->GoToPage(1);
    ASSERT_EQ(CurrentPage(dialog), 1);

    // Every form was written with the set: switching builds nothing.
    const int runs = dialog.Builder()->RunsStarted();
    forms->setCurrentIndex(1);
    EXPECT_FALSE(dialog.Builder()->IsBusy());
    EXPECT_EQ(dialog.Builder()->RunsStarted(), runs);
    EXPECT_EQ(dialog.ShownForm(), 'B');
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Student);
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv-student-B.pdf").string());
    EXPECT_EQ(CurrentPage(dialog), 1);
    testing::SaveScreenshot(dialog, "quorvane-form-b");

    // Another paper keeps the form chosen.
    dialog.PaperChooser()->ShowChosen(PaperKind::Key);
    dialog.ShowPaper(PaperKind::Key);
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv-key-B.pdf").string());
    dialog.ShowPaper(PaperKind::Teacher);
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv.pdf").string());
}

TEST_F(FormChoiceTest, NoFormChoiceWithoutForms) {
    CQuorvaneDlg dialog;
    Start(dialog);
    EXPECT_EQ(dialog.FormChooser(), nullptr);
    EXPECT_EQ(dialog.ShownForm(), 0);
}

} // namespace
} // namespace quorvane
