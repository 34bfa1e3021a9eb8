// The window as a teacher uses it: choosing the paper, rebuilding when the exam's files
// change, exporting, the problems of a build, another exam, and its Korean face.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/ExamFolderWatcher.h"
#include "app/window/PageSizeChoice.h"
#include "app/window/ListProblemText.h"
#include "app/window/PaperBuilder.h"
#include "app/window/PaperChoice.h"
#include "app/window/PaperView.h"
#include "app/window/PdfToolBar.h"
#include "app/window/ProblemsPanel.h"
#include "app/window/Translations.h"

#include "WorkbenchTestSupport.h"
#include "fs/Folders.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// After a rebuild, how long to watch for a second one: several of the longest bursts.
constexpr int kAfterRebuildMs = 400;
// Builds a burst of a hundred files may start: far fewer than one per file.
constexpr int kMostBuildsOfABurst = 10;

// Adds short ways to reach what the viewer shows. The document is asked for afresh on each call,
// because choosing another paper or rebuilding can change what is shown. CurrentPage counts from
// 0, like GoToPage, while ShownPageNumber and QuestionPage count from 1, so the tests convert
// between them. Start must come first in a test: it writes the exam, points the folder overrides
// at it, opens the window and returns once the first builds are done.
class WorkbenchTest : public testing::ExamWindowTest {
protected:
    QPdfDocument* ShownDocument(const CQuorvaneDlg& dialog) {
        return dialog.Viewer()->PageView()->document();
    }

    int CurrentPage(const CQuorvaneDlg& dialog) {
        return dialog.Viewer()->PageView()->pageNavigator()->currentPage();
    }
};

TEST_F(WorkbenchTest, TheStudentPaperShowsNoAnswersAndOpensAtTheSamePage) {
    CQuorvaneDlg dialog;
    Start(dialog);
    ASSERT_GE(ShownDocument(dialog)->pageCount(), 3);
    // Proves that the colour count finds answers where there are some; without this, the zero
    // expected of the student paper would mean little.
    EXPECT_GT(testing::AnswerPixelsInDocument(*ShownDocument(dialog)), 0);
    dialog.Viewer()->Pages()->GoToPage(1);
    ASSERT_EQ(CurrentPage(dialog), 1);

    // As the user chooses it: the second entry of the toolbar's choice.
    dialog.PaperChooser()->setCurrentIndex(1);
    // The student paper may have to be built first, and what is shown is only settled once the
    // builder is idle.
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Student);
    EXPECT_EQ(dialog.PaperChooser()->Chosen(), PaperKind::Student);
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv-student.pdf").string());
    QPdfDocument* student = ShownDocument(dialog);
    ASSERT_GE(student->pageCount(), 1);
    EXPECT_EQ(testing::AnswerPixelsInDocument(*student), 0);
    // A blank rendering would also contain no answer colour, so the page must show some ink as
    // well.
    EXPECT_GT(testing::InkPixelCount(student->render(0, QSize(298, 421))), 0);
    // Without answers and explanations the student paper can be shorter. The second page, index 1,
    // is kept if it exists; otherwise the last page is shown.
    EXPECT_EQ(CurrentPage(dialog), std::min(1, student->pageCount() - 1));
    EXPECT_EQ(dialog.Viewer()->ToolBar()->ShownPageNumber(), CurrentPage(dialog) + 1);
    dialog.Viewer()->Pages()->GoToPage(0);
    EXPECT_TRUE(testing::WaitForPageInk(dialog));
    testing::SaveScreenshot(dialog, "quorvane-student");

    // Back to the teacher paper, already made: no build.
    const int runs = dialog.Builder()->RunsStarted();
    dialog.PaperChooser()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.Builder()->IsBusy());
    // The count of runs would reveal even a build that had already finished, which IsBusy alone
    // would miss.
    EXPECT_EQ(dialog.Builder()->RunsStarted(), runs);
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Teacher);
    EXPECT_GT(testing::AnswerPixelsInDocument(*ShownDocument(dialog)), 0);
}

TEST_F(WorkbenchTest, TheCommandLinesPaperAndTitleAreShownOnceBuilt) {
    PaperRequest options;
    // The key comes first and is the paper shown in the end, though the student paper has to be
    // written too. This order differs from the toolbar's, so showing the toolbar's first entry
    // would fail.
    options.papers = {PaperKind::Key, PaperKind::Student};
    options.title =
        "1\xED\x95\x99\xEA\xB8\xB0 \xEC\xA4\x91\xEA\xB0\x84\xEA\xB3\xA0\xEC\x82\xAC"; // 1학기
                                                                                      // 중간고사
    CQuorvaneDlg dialog(options);
    Start(dialog);
    // The start-up run wrote the specified paper; the key follows it, with the title asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownKind() == PaperKind::Key; },
                                testing::kBuildTimeoutMs));
    // Being shown is not the end of the work: the file checks below need all the runs to be over.
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "quorv-key.pdf").string());
    // The title is read from the PDF's own metadata, so this covers its whole way from the request
    // into the file, Korean letters included.
    EXPECT_EQ(ShownDocument(dialog)->metaData(QPdfDocument::MetaDataField::Title).toString(),
              QString::fromUtf8(*options.title));
    EXPECT_TRUE(fs::exists(user / "quorv" / "quorv-student.pdf"));
}

TEST_F(WorkbenchTest, ATouchedImageRebuildsOnceAndTheViewKeepsItsPageAndZoom) {
    CQuorvaneDlg dialog;
    Start(dialog);
    PaperView* view = dialog.Viewer()->Pages();
    view->GoToPage(2);
    // Moves the zoom away from its starting value, so that a rebuild which reset it would be
    // noticed. The position is recorded afterwards, since zooming can change it.
    dialog.Viewer()->ToolBar()->ZoomInAction()->trigger();
    const PagePosition before = view->Position();
    const qreal zoom = view->zoomFactor();
    ASSERT_EQ(before.page, 2);

    // Read before the file is touched. Read later, the count could already include the run that
    // the wait below is looking for.
    const int runs = dialog.Builder()->RunsStarted();
    // Only the time stamp changes, not the content, and that has to be enough for a rebuild. Key
    // 103 belongs to question 3.
    fs::last_write_time(testing::ImagePath(program, 103, "exam"), fs::file_time_type::clock::now());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Builder()->RunsStarted() > runs; },
                                testing::kBuildTimeoutMs));
    // This wait works only after the one above. Straight after the touch the builder is still
    // idle, so waiting for idleness alone would return before any build had begun.
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    // A late second event would start another run during this pause, and the exact count on the
    // next line would catch it.
    QTest::qWait(kAfterRebuildMs);
    EXPECT_EQ(dialog.Builder()->RunsStarted(), runs + 1);
    EXPECT_FALSE(dialog.Builder()->IsBusy());

    EXPECT_EQ(view->Position().page, 2);
    EXPECT_NEAR(view->Position().depth, before.depth, 0.01);
    EXPECT_EQ(CurrentPage(dialog), 2);
    // Compared exactly: the factor is to be carried over, not worked out again from the new pages.
    EXPECT_EQ(view->zoomFactor(), zoom);
    EXPECT_EQ(dialog.Viewer()->Message(), "");

    // F5 asks for one more.
    dialog.activateWindow();
    // Keyboard shortcuts act only in the active window, so F5 sent any earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F5);
    // Checked without any wait, so the key has to start the run before keyClick returns.
    EXPECT_EQ(dialog.Builder()->RunsStarted(), runs + 2);
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(CurrentPage(dialog), 2);
}

// Each read of the watcher's events asks for a build at once; the builder lets the newest
// request alone run, so a burst gives a few builds, not one per file.
TEST_F(WorkbenchTest, ACopyOfAHundredFilesRebuildsAFewTimesNotPerFile) {
    CQuorvaneDlg dialog;
    Start(dialog);
    const int runs = dialog.Builder()->RunsStarted();
    const fs::path source = testing::ImagePath(program, 101, "objective");
    // A new folder whose key 900 is not in the exam list, which uses 101 to 114. The copies
    // therefore leave the paper's content alone and only produce file events.
    const fs::path extra = program / "qvd" / "local_exam" / "ek-900";
    fs::create_directories(extra);
    for (int copy = 0; copy < 100; ++copy) {
        fs::copy_file(source, extra / ("900-copy-" + std::to_string(copy) + ".png"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Builder()->RunsStarted() > runs; },
                                testing::kBuildTimeoutMs));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    QTest::qWait(kAfterRebuildMs);
    // Taken after a quiet period and compared again after a second one. The first check limits the
    // number of runs, 10 for 100 files; the second shows that they have stopped and do not feed
    // themselves.
    const int afterCopy = dialog.Builder()->RunsStarted();
    EXPECT_LE(afterCopy, runs + kMostBuildsOfABurst);
    // Nothing more to come once the burst's last build is done.
    QTest::qWait(kAfterRebuildMs);
    EXPECT_EQ(dialog.Builder()->RunsStarted(), afterCopy);
}

TEST_F(WorkbenchTest, ExportCopiesThePapersByteForByte) {
    CQuorvaneDlg dialog;
    Start(dialog);
    const fs::path copy = temp.path / "saved" / "my paper.pdf";
    fs::create_directories(copy.parent_path());
    testing::WriteFile(copy, "an older file"); // replaced whole
    ASSERT_TRUE(dialog.ExportShownPaper(QString::fromStdString(copy.string())));
    EXPECT_EQ(testing::ReadFile(copy), testing::ReadFile(dialog.ShownPath()));

    // The whole set: made first, then copied.
    const fs::path folder = temp.path / "set";
    fs::create_directories(folder);
    // Returns while papers may still be in the making, so the exported files can be looked at only
    // after the wait that follows.
    ASSERT_TRUE(dialog.ExportAllPapers(QString::fromStdString(folder.string())));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    for (const PaperKind kind : kAllPaperKinds) {
        SCOPED_TRACE(std::string(PaperKindName(kind)));
        // Named after the exam's title and the paper.
        const fs::path exported = folder / dialog.SuggestedFileName(kind).toStdString();
        // The label comes from the same function the window uses, so this check holds in any
        // interface language.
        EXPECT_TRUE(
            dialog.SuggestedFileName(kind).endsWith(" - " + PaperChoice::Label(kind) + ".pdf"));
        ASSERT_TRUE(fs::exists(exported));
        // Compares with the file in the output folder, which has a fixed name for each kind,
        // whereas the export uses the suggested name.
        EXPECT_EQ(testing::ReadFile(exported),
                  testing::ReadFile(user / "quorv" / std::string(PaperFileName(kind))));
    }
}

TEST_F(WorkbenchTest, AMissingImageIsListedWithItsQuestionNumberAndLeadsToItsPage) {
    constexpr int kMissing = 9;
    CQuorvaneDlg dialog;
    // Only the question image of number 9, key 109, is left out. Its choices, answer and
    // explanation still exist, so the question has a place on the page that can be marked.
    Start(dialog, kMissing);
    EXPECT_TRUE(dialog.ProblemsButton()->text().contains("1"))
        << dialog.ProblemsButton()->text().toStdString();

    dialog.ProblemsButton()->click();
    ProblemsPanel* problems = dialog.Problems();
    ASSERT_TRUE(QTest::qWaitFor([problems] { return problems->isVisible(); }));
    // A panel of the window, beside the pages rather than over them.
    EXPECT_EQ(problems->window(), &dialog);
    // The two rectangles can be compared only if both are measured in the same parent's
    // coordinates, as geometry is relative to the parent.
    EXPECT_FALSE(problems->geometry().intersects(dialog.Viewer()->PageView()->geometry()));
    QListWidget* list = problems->List();
    const QString missingPath =
        QString::fromStdString(testing::ImagePath(program, 100 + kMissing, "exam"));
    QListWidgetItem* entry = nullptr;
    // Entries are found by the path of the missing image rather than by row, so the order of the
    // list does not matter here.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().contains(missingPath)) {
            entry = list->item(row);
        }
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().contains(QString("Question %1").arg(kMissing)))
        << entry->text().toStdString();
    testing::SaveScreenshot(*problems, "quorvane-problems");

    const int page = dialog.Papers().QuestionPage(PaperKind::Teacher, kMissing);
    // The question must lie beyond the first page, and the next line makes sure it is not the one
    // in view. Otherwise the click could do nothing and the test would still pass.
    ASSERT_GT(page, 1);
    ASSERT_NE(CurrentPage(dialog), page - 1);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(entry).center());
    EXPECT_EQ(CurrentPage(dialog), page - 1);
    EXPECT_EQ(dialog.Viewer()->ToolBar()->ShownPageNumber(), page);
    // The question is marked where it stands, in view, and the list stays open beside it.
    const QRect mark = dialog.Viewer()->Pages()->MarkedRect();
    EXPECT_FALSE(mark.isEmpty());
    EXPECT_TRUE(dialog.Viewer()->PageView()->viewport()->rect().intersects(mark));
    // Its own column of the two, not the question beside it.
    EXPECT_LT(mark.width(), dialog.Viewer()->PageView()->viewport()->width() / 2);
    EXPECT_TRUE(problems->isVisible());
    EXPECT_TRUE(testing::WaitForPageInk(dialog));
    testing::SaveScreenshot(dialog, "quorvane-marked-question");
    // Escape in the list closes the list, not the window.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(problems->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(WorkbenchTest, AnOpenedExamIsRememberedAndNamedInTheTitle) {
    CQuorvaneDlg dialog;
    Start(dialog);
    // For the start-up exam the title is the bare program name; the folder and the exam's title
    // are added once another exam is opened.
    EXPECT_EQ(dialog.windowTitle(), "Quorvane");
    const fs::path other = temp.path / "other exam";
    testing::WriteSmallProgramFolder(other);
    const QString otherFolder = QString::fromStdString(other.string());
    ASSERT_TRUE(dialog.OpenExam(otherFolder));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ProgramFolder(), otherFolder);
    EXPECT_TRUE(dialog.windowTitle().contains(otherFolder)) << dialog.windowTitle().toStdString();
    // Needed for the next check, because every string contains the empty string.
    EXPECT_FALSE(dialog.Papers().title.empty());
    EXPECT_TRUE(dialog.windowTitle().contains(QString::fromStdString(dialog.Papers().title)));
    EXPECT_EQ(ShownDocument(dialog)->pageCount(),
              dialog.Papers().Find(PaperKind::Teacher)->pageCount);
    // Opens the settings under the same scope and names as the window, to read what was stored
    // rather than what the dialog remembers.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "velmorra", "quorvane");
    // The newest folder comes first. With value(0), a list that was left empty gives an empty
    // string and a plain failure instead of an access out of range.
    EXPECT_EQ(settings.value("recentProgramFolders").toStringList().value(0), otherFolder);
    EXPECT_TRUE(settings.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << settings.fileName().toStdString();

    // A folder without an exam list is refused with a message, and nothing changes.
    testing::MessageBoxUser user;
    // The temporary folder has exams in folders below it but no exam list of its own, so the
    // search must not go down into them. From here on, user is the message box helper and hides
    // the fixture's folder of that name.
    EXPECT_FALSE(dialog.OpenExam(QString::fromStdString(temp.path.string())));
    EXPECT_EQ(user.Messages().size(), 1);
    EXPECT_EQ(dialog.ProgramFolder(), otherFolder);
}

TEST_F(WorkbenchTest, TheKoreanLocaleShowsKoreanLabels) {
    Translations translations;
    // Has to come before the dialog is constructed, so that the texts set during construction are
    // already translated. Declared first, the translations also outlive the dialog.
    ASSERT_TRUE(translations.Install(QLocale(QLocale::Korean, QLocale::SouthKorea)));
    CQuorvaneDlg dialog;
    Start(dialog);
    struct Row {
        QString shown;
        const char* expected;
    };
    const PaperChoice* choice = dialog.PaperChooser();
    // Filled in by hand, as the exam of this fixture has no negative height. The value -10 is
    // quoted as it stands in the list, while the points are rounded to one decimal: -2.28815 reads
    // as -2.3.
    ListWarning negative;
    negative.kind = ListWarningKind::HeightNegative;
    negative.questionNumber = 2;
    negative.member = "answer_type_list[0].exam_print_height";
    negative.value = "-10";
    negative.points = -2.28815;
    const Row rows[] = {
        {choice->itemText(0), "교사용"},
        {choice->itemText(1), "문제지"},
        {choice->itemText(2), "정답과 해설"},
        {choice->itemText(3), "빠른 정답"},
        {choice->itemText(4), "답안지"},
        {dialog.SuggestedFileName(PaperKind::Student, 'B'), "초4 - 단원평가 - 문제지 (B형).pdf"},
        {dialog.OpenAction()->text(), "시험 열기…"},
        {dialog.RebuildAction()->text(), "다시 만들기"},
        {dialog.SaveAsAction()->text(), "PDF로 저장…"},
        {dialog.Viewer()->ToolBar()->ZoomInAction()->text(), "확대"},
        {dialog.Viewer()->ToolBar()->PrintAction()->text(), "인쇄…"},
        {dialog.ProblemsButton()->text(), "확인할 점 없음"},
        {dialog.LargePrintAction()->text(), "확대 문제지"},
        {dialog.PageSizeChooser()->accessibleName(), "용지 크기"},
        {dialog.PageSizeChooser()->itemText(1), "B4"},
        // Qt's own texts, from its Korean translations.
        {QCoreApplication::translate("QPlatformTheme", "Cancel"), "취소"},
        {QCoreApplication::translate("QFileDialog", "Save As"), "다른 이름으로 저장"},
        {ListProblemText(ExamListProblem::NotJson, "x",
                         JsonSyntaxError{3, 1, JsonExpected::CommaOrBracket}),
         "시험 목록 x이(가) 올바른 JSON이 아닙니다. 3번째 줄 1번째 칸: 여기에는 ',' 또는 ']'이(가) "
         "와야 합니다."},
        {ListWarningText(negative), "answer_type_list[0].exam_print_height: -10은(는) "
                                    "음수입니다(-2.3pt): 그림이 뒤집혀 제자리에서 위쪽으로 "
                                    "그려집니다"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.shown, QString::fromUtf8(row.expected));
    }
    EXPECT_TRUE(dialog.Viewer()->PageText().contains(QString::fromUtf8("쪽")));
    EXPECT_TRUE(testing::WaitForPageInk(dialog));
    testing::SaveScreenshot(dialog, "quorvane-korean");

    // A list saved half-written: the notice and the panel in Korean, the paper kept.
    testing::WriteFile(program / "qvd" / "exam.txt", "{\"exam_list\": [");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Viewer()->Notice().isEmpty(); },
                                testing::kBuildTimeoutMs));
    // The position of the error is part of the notice, so this piece of it appears only if the
    // detail was translated too and not just the sentence around it.
    EXPECT_TRUE(dialog.Viewer()->Notice().contains(QString::fromUtf8("번째 줄")))
        << dialog.Viewer()->Notice().toStdString();
    dialog.ProblemsButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Problems()->width() > 0; }));
    ASSERT_TRUE(dialog.Problems()->isVisible());
    EXPECT_TRUE(testing::WaitForPageInk(dialog));
    // The count of things to check is never cut short by the long folder beside it.
    QToolButton* count = dialog.ProblemsButton();
    // The status texts change and the layout follows later, so the width is polled until it
    // reaches what the button asks for.
    EXPECT_TRUE(QTest::qWaitFor([count] { return count->width() >= count->sizeHint().width(); }))
        << count->width() << " of " << count->sizeHint().width();
    testing::SaveScreenshot(dialog, "quorvane-korean-broken-list");
}

TEST_F(WorkbenchTest, EscapeOnTheOpenPaperListClosesTheListAndKeepsTheWindow) {
    CQuorvaneDlg dialog;
    Start(dialog);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    PaperChoice* choice = dialog.PaperChooser();
    choice->showPopup();
    // The open list is a top-level window of its own, which is why its visibility is watched apart
    // from the dialog's.
    QWidget* popup = choice->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    // Sent to the list's view, which has the keyboard while the list is open; sent to the dialog
    // it would test something else.
    QTest::keyClick(choice->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ShownKind(), PaperKind::Teacher);
    // With nothing open, Escape does nothing at all.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Gives a delayed close the time to happen before the window is checked.
    QTest::qWait(100);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Viewer()->Notice(), "");
}

// The files of a folder, by name, byte for byte.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Goes through this folder only, not those below it, and reads each entry as a file. The map
    // sorts by name, so two snapshots compare equal whatever order the file system lists them in.
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = testing::ReadFile(entry.path());
    }
    return files;
}

TEST_F(WorkbenchTest, ABrokenListKeepsTheLastPapersAndSaysWhereItWentWrong) {
    CQuorvaneDlg dialog;
    Start(dialog);
    // Every paper made once, so that each has a file to keep.
    const fs::path exported = temp.path / "exported";
    fs::create_directories(exported);
    ASSERT_TRUE(dialog.ExportAllPapers(QString::fromStdString(exported.string())));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    const std::map<std::string, std::string> before = FilesIn(user / "quorv");
    // Confirms that the snapshot covers the full set; an empty folder would make the later
    // comparisons pass without proving anything.
    ASSERT_EQ(before.size(), 4u);
    dialog.Viewer()->Pages()->GoToPage(2);
    ASSERT_EQ(CurrentPage(dialog), 2);
    const int pageCount = ShownDocument(dialog)->pageCount();

    const fs::path list = program / "qvd" / "exam.txt";
    const std::string good = testing::ReadFile(list);
    // The same list over four lines, the comma between questions 1 and 2 gone: question 2
    // starts line 4 where a ',' or ']' should stand.
    std::string lines = good;
    lines.replace(lines.find("{\"exam_list\":["), 14, "{\n\"exam_list\":[\n");
    lines.replace(lines.find("},{"), 3, "}\n{");
    struct Row {
        const char* name;
        std::string bytes;
        bool byRename; // as editors that write a new file and rename it over the old one
        QString told;
    };
    const QString listPath = QString::fromStdString(list.string());
    // Each row breaks the list in another way, on top of the previous row's broken one, so the
    // notice has to change each time. Without its closing brace the text has size - 1 characters,
    // so the parser runs out at column size, counted from 1. The row cut in half leaves the column
    // open, since it depends on where the cut falls.
    const Row rows[] = {
        {"one brace missing at the end", good.substr(0, good.size() - 1), false,
         QString("Line 1, column %1: expected ',' or '}'.").arg(good.size())},
        {"a comma missing before line 4", lines, true, "Line 4, column 1: expected ',' or ']'."},
        {"half written", good.substr(0, good.size() / 2), false,
         "is not valid JSON. Line 1, column"},
        {"emptied", "", false, "cannot be read: it is missing, unreadable or empty."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int runs = dialog.Builder()->RunsStarted();
        if (row.byRename) {
            // The new text goes to another name in the same folder first, so the rename swaps the
            // file in one step. The watcher then sees a replaced file instead of a changed one.
            testing::WriteFile(program / "qvd" / "exam.txt.new", row.bytes);
            fs::rename(program / "qvd" / "exam.txt.new", list);
        } else {
            testing::WriteFile(list, row.bytes);
        }
        // A refused list still counts as a run, and the notice belongs to that run, so it is read
        // only after the run has started and ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Builder()->RunsStarted() > runs; },
                                    testing::kBuildTimeoutMs));
        ASSERT_TRUE(testing::WaitForBuilds(dialog));
        const QString notice = dialog.Viewer()->Notice();
        EXPECT_TRUE(notice.contains(listPath)) << notice.toStdString();
        EXPECT_TRUE(notice.contains(row.told)) << notice.toStdString();
        // The failed run may not touch any paper on disk, not even to rewrite it with small
        // differences.
        EXPECT_EQ(FilesIn(user / "quorv"), before);
        EXPECT_EQ(ShownDocument(dialog)->pageCount(), pageCount);
        EXPECT_EQ(CurrentPage(dialog), 2);
        EXPECT_EQ(dialog.ShownKind(), PaperKind::Teacher);
    }
    testing::SaveScreenshot(dialog, "quorvane-broken-list");

    // Fixed: made again, the notice gone, the place kept.
    const int runs = dialog.Builder()->RunsStarted();
    testing::WriteFile(list, good);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Builder()->RunsStarted() > runs; },
                                testing::kBuildTimeoutMs));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.Viewer()->Notice(), "");
    EXPECT_EQ(CurrentPage(dialog), 2);
    EXPECT_EQ(ShownDocument(dialog)->pageCount(), pageCount);
}

TEST_F(WorkbenchTest, AMissingImageIsAFramedPlaceholderInTheStudentPaperOnly) {
    constexpr int kMissing = 2;
    CQuorvaneDlg dialog;
    Start(dialog, kMissing);
    dialog.ShowPaper(PaperKind::Student);
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    ASSERT_EQ(dialog.ShownKind(), PaperKind::Student);
    // Collects the text of all pages, so the checks do not depend on which page question 2 lands
    // on.
    const auto allText = [](QPdfDocument& document) {
        QString text;
        for (int page = 0; page < document.pageCount(); ++page) {
            text += document.getAllText(page).text();
        }
        return text;
    };
    // Only the file name is expected in the paper, here 102-print-obj-exam.png, not the full path.
    const QString missingName = QString::fromStdString(
        fs::path(testing::ImagePath(program, 100 + kMissing, "exam")).filename().string());
    const QString student = allText(*ShownDocument(dialog));
    EXPECT_TRUE(student.contains(QString::fromUtf8("그림 없음"))) << student.toStdString();
    EXPECT_TRUE(student.contains(missingName)) << student.toStdString();
    // Once, for the one missing image.
    EXPECT_EQ(student.count(QString::fromUtf8("그림 없음")), 1);
    dialog.Viewer()->Pages()->GoToPage(0);
    EXPECT_TRUE(testing::WaitForPageInk(dialog));
    testing::SaveScreenshot(dialog, "quorvane-missing-image");

    // The teacher paper keeps the blank place.
    QPdfDocument teacher;
    // The window is showing the student paper, so the teacher paper is loaded from the file that
    // the start-up build wrote.
    ASSERT_EQ(teacher.load(QString::fromStdString((user / "quorv" / "quorv.pdf").string())),
              QPdfDocument::Error::None);
    EXPECT_FALSE(allText(teacher).contains(QString::fromUtf8("그림 없음")));
}

TEST_F(WorkbenchTest, AnOpenedExamWritesItsPapersInAFolderOfItsOwn) {
    CQuorvaneDlg dialog;
    Start(dialog);
    // Kept to show later that opening another exam does not write over the start-up exam's paper,
    // which has the same file name one folder higher.
    const std::string startUpPaper = testing::ReadFile(user / "quorv" / "quorv.pdf");
    const fs::path other = temp.path / "other exam";
    testing::WriteSmallProgramFolder(other);
    ASSERT_TRUE(dialog.OpenExam(QString::fromStdString(other.string())));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    const fs::path own = user / "quorv" / "other exam";
    EXPECT_EQ(dialog.ShownPath(), (own / "quorv.pdf").string());
    EXPECT_EQ(dialog.PaperFolder(), QString::fromStdString(own.string()));
    EXPECT_EQ(testing::ReadFile(user / "quorv" / "quorv.pdf"), startUpPaper);
    // Another exam in a folder of the same name gets a folder of its own too.
    const fs::path namesake = temp.path / "elsewhere" / "other exam";
    testing::WriteSmallProgramFolder(namesake);
    ASSERT_TRUE(dialog.OpenExam(QString::fromStdString(namesake.string())));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownPath(), (user / "quorv" / "other exam (2)" / "quorv.pdf").string());
    // And the first one, opened again, its own folder again.
    ASSERT_TRUE(dialog.OpenExam(QString::fromStdString(other.string())));
    ASSERT_TRUE(testing::WaitForBuilds(dialog));
    EXPECT_EQ(dialog.ShownPath(), (own / "quorv.pdf").string());
}

// What the user sees while a rebuilt paper replaces the one shown: pages with ink all along,
// never the blank pages of a document still being drawn.
TEST_F(WorkbenchTest, ARebuiltPaperReplacesTheShownOneWithoutABlankPage) {
    constexpr int kMinInkPixels = 500;
    CQuorvaneDlg dialog;
    Start(dialog);
    ASSERT_TRUE(testing::WaitForPageInk(dialog));
    QWidget* viewport = dialog.Viewer()->PageView()->viewport();
    bool shown = false;
    // What the view itself draws (the picture of the pages shown before left out) when the
    // new paper is said to be shown: its pages, not blank ones.
    int inkWhenShown = 0;
    // Connected once for all rounds. The handler measures at the moment of the signal, because by
    // the time the wait looks again the view could have caught up and a blank start would go
    // unseen.
    QObject::connect(dialog.Viewer(), &CAcroAXDocShim::PaperShown, [&] {
        shown = true;
        QImage own(viewport->size(), QImage::Format_RGB32);
        // Leaving DrawChildren out of the flags keeps child widgets out of the picture, while grab
        // further down includes them. So this one judges the view alone, and the grabs judge what
        // the user sees.
        viewport->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        inkWhenShown = testing::InkPixelCount(own);
    });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Both values are reset before the rebuild, so that a signal from an earlier round cannot
        // end this round's wait or supply its ink.
        shown = false;
        inkWhenShown = 0;
        dialog.Rebuild();
        int leastInk = std::numeric_limits<int>::max();
        int looks = 0;
        // The condition also does the measuring: qWaitFor calls it again and again while events
        // are handled, and the lowest ink count of all those looks is kept. One nearly blank look
        // in between is enough to fail the round.
        const bool done = QTest::qWaitFor(
            [&] {
                leastInk = std::min(leastInk, testing::InkPixelCount(viewport->grab().toImage()));
                ++looks;
                // Both are needed, since the signal tells of the new pages and the idle builder
                // tells that no run is left over for the next round.
                return shown && !dialog.Builder()->IsBusy();
            },
            testing::kBuildTimeoutMs);
        ASSERT_TRUE(done);
        EXPECT_GE(leastInk, kMinInkPixels) << "after " << looks << " looks";
        EXPECT_GE(inkWhenShown, kMinInkPixels);
        EXPECT_FALSE(dialog.Viewer()->IsSwapping());
    }
}

TEST(PaperBuilderTest, ANewerRequestSupersedesTheOneRunning) {
    TempFolder temp;
    testing::WriteExamFolder(temp.path / "program", testing::kWindowExamQuestions);
    PaperRequest request;
    // The folders are passed in the request itself, so this test needs neither a window nor the
    // folder overrides of the fixture.
    request.programFolder = (temp.path / "program").string();
    request.userFolder = (temp.path / "user").string();
    request.papers = {kAllPaperKinds[0], kAllPaperKinds[1], kAllPaperKinds[2], kAllPaperKinds[3]};

    PaperBuilder builder;
    std::vector<int> tags;
    std::vector<PaperRunResult> results;
    std::vector<bool> busy;
    // Connected before the first request, so that no signal can be missed. The results are copied
    // because they are examined after the handler has returned.
    QObject::connect(&builder, &PaperBuilder::Finished, [&](const PaperRunResult& result, int tag) {
        tags.push_back(tag);
        results.push_back(result);
    });
    QObject::connect(&builder, &PaperBuilder::BusyChanged, [&](bool on) { busy.push_back(on); });
    // The first request starts at once and the second waits behind it. No events are handled
    // between the three calls, so the third finds the second still waiting.
    builder.Request(request, 1);
    builder.Request(request, 2);
    builder.Request(request, 3); // replaces 2, which never runs
    EXPECT_TRUE(builder.IsBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !builder.IsBusy(); }, testing::kBuildTimeoutMs));
    // The first run is superseded and reports nothing, so the only tag delivered is 3. Two runs
    // were started all the same, for requests 1 and 3, and the busy state went on and off just
    // once across both.
    EXPECT_EQ(tags, std::vector<int>{3});
    EXPECT_EQ(builder.RunsStarted(), 2);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].cancelled);
    ASSERT_EQ(results[0].papers.size(), 4u);
    for (const PaperResult& paper : results[0].papers) {
        EXPECT_TRUE(paper.written) << paper.outputPath;
    }
}

TEST(WorkbenchLocale, OtherLocalesKeepTheEnglishTexts) {
    Translations translations;
    // False means that nothing was installed for this language, and the labels stay as written in
    // the source.
    EXPECT_FALSE(translations.Install(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(PaperChoice::Label(PaperKind::Student), "Student");
}

// Needs a window manager to draw a frame: openbox, started for this test alone.
TEST_F(WorkbenchTest, TheFramedWindowFitsTheWorkArea) {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    // An X display is needed as well as the program: on other platforms, such as offscreen, no
    // window manager could frame the window.
    if (openbox.isEmpty() || QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "no openbox or no X display";
    }
    QProcess manager;
    manager.start(openbox, {"--sm-disable"});
    ASSERT_TRUE(manager.waitForStarted());
    // Started only means that the process runs. A window shown before the manager has taken over
    // the screen might get its frame late or not at all.
    QTest::qWait(1000); // until it manages the screen
    {
        // The inner block destroys the dialog while the window manager is still running, before it
        // is told to stop.
        CQuorvaneDlg dialog;
        Start(dialog);
        // The two rectangles are equal as long as there is no frame. Without this wait the next
        // check could pass on a bare window.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }, 5000));
        const QRect workArea = dialog.screen()->availableGeometry();
        // Fitting happens after the frame appears and goes through the window manager, so the
        // result is polled for up to 5 seconds.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return workArea.contains(dialog.frameGeometry()); }, 5000))
            << "frame " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " in "
            << workArea.width() << "x" << workArea.height();
        // The viewer still fills the client area less its margin.
        EXPECT_EQ(dialog.Viewer()->geometry(),
                  QRect(10, 10, dialog.width() - 20, dialog.height() - 20));
    }
    // Asks the manager to quit and waits for it, so that it is gone before the QProcess object is
    // destroyed and before another test opens a window.
    manager.terminate();
    manager.waitForFinished();
}

} // namespace
} // namespace quorvane
