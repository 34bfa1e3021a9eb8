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

namespace fs = std::filesystem;


class FormChoiceTest : public testing::ExamWindowTest {
protected:
    static int CurrentPage(const CQuorvaneDlg& dialog) {
        return dialog.Viewer()->PageView()->pageNavigator()->currentPage();
    }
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
    // A picture for a person: taken once the page is drawn, or after the wait.
    static_cast<void>(testing::WaitForPageInk(dialog));
    testing::SaveScreenshot(dialog, "quorvane-form-b");

    // Another paper keeps the form chosen; one not asked for is built when chosen.
    dialog.PaperChooser()->ShowChosen(PaperKind::Key);
    dialog.ShowPaper(PaperKind::Key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownKind() == PaperKind::Key; },
                                testing::kBuildTimeoutMs));
    EXPECT_EQ(dialog.ShownForm(), 'B');
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv-key-B.pdf").string());
    dialog.ShowPaper(PaperKind::Teacher);
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv.pdf").string());
}

// Export all papers copies every form's papers (the teacher paper once), each under a name
// that tells its form; Save as offers the form shown in its name.
TEST_F(FormChoiceTest, ExportAllPapersCopiesEveryForm) {
    PaperRequest options;
    options.papers = {PaperKind::Student};
    options.formCount = 2;
    CQuorvaneDlg dialog(options);
    Start(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownKind() == PaperKind::Student; },
                                testing::kBuildTimeoutMs));
    dialog.FormChooser()->setCurrentIndex(1);
    ASSERT_EQ(dialog.ShownForm(), 'B');

    const fs::path folder = temp.path / "set";
    fs::create_directories(folder);
    ASSERT_TRUE(dialog.ExportAllPapers(QString::fromStdString(folder.string())));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    const QString formB = QString::fromUtf8(" (B\xED\x98\x95).pdf");
    int exported = 0;
    for (const PaperKind kind : kAllPaperKinds) {
        const std::vector<char> forms =
            kind == PaperKind::Teacher ? std::vector<char>{0} : std::vector<char>{'A', 'B'};
        for (const char form : forms) {
            SCOPED_TRACE(std::string(PaperKindName(kind)) + " " + (form != 0 ? form : '-'));
            const QString name = dialog.SuggestedFileName(kind, form);
            if (form == 'B') {
                EXPECT_TRUE(name.endsWith(" - " + PaperChoice::Label(kind) + formB))
                    << name.toStdString();
            }
            const fs::path copy = folder / name.toStdString();
            ASSERT_TRUE(fs::exists(copy));
            EXPECT_EQ(testing::ReadFile(copy),
                      testing::ReadFile(user / "quorv" / PaperFileName(kind, form)));
            ++exported;
        }
    }
    // Nothing else: the answer sheet is saved from its own view.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), exported);
}

TEST_F(FormChoiceTest, NoFormChoiceWithoutForms) {
    CQuorvaneDlg dialog;
    Start(dialog);
    EXPECT_EQ(dialog.FormChooser(), nullptr);
    EXPECT_EQ(dialog.ShownForm(), 0);
}

} // namespace
} // namespace quorvane
