#pragma once

#include "app/BuildRun.h"
#include "app/PaperRun.h"
#include "app/window/PaperSet.h"
#include "layout/PaperDescription.h"

#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>
#include <string>

class QAction;
class QLabel;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace quorvane {

class CAcroAXDocShim;
class ElidedLabel;
class ExamFolderWatcher;
class PaperBuilder;
class PaperChoice;
class PageSizeChoice;
class ProblemsPanel;

// The program's one window: performs the build run when it initialises and shows the paper
// in its viewer, which it keeps sized to the client area less a margin. Beside the viewer's
// own controls it offers the choice of paper, another exam, rebuilding (also by itself when
// the exam's files change), export, and the panel of what the newest build found. Every
// paper after the first is built by BuildPapers off the user interface thread: the paper on
// screen first, the others only when asked for. A rebuild whose exam list cannot be read
// keeps the papers (on screen and on disk) and says why above the pages. Escape only closes
// what is open in the window; Ctrl+Q and the close button close the window.
class CQuorvaneDlg : public QWidget {
    Q_OBJECT

public:
    // shareImages: embed an image file drawn several times only once.
    explicit CQuorvaneDlg(bool shareImages = false);
    // The window of a command line: its image sharing and fonts hold for every paper, its
    // title and subtitle for every paper built after the start-up run, and the first of its
    // papers is built and shown once the start-up paper is there. Its folders are not read
    // (the platform's folders, with any override, are).
    explicit CQuorvaneDlg(const PaperRequest& options);
    ~CQuorvaneDlg() override;

    // Opens the document (a failure is shown and closes the window once its events run),
    // performs the build run, fits the window to the screen's available area and creates the
    // viewer on the written paper. Call once, before the window is shown.
    void OnInitDialog();

    CAcroAXDocShim* Viewer() const { return viewer; }
    const ExamList& Records() const { return examList; }
    // Where the build run writes the paper; empty before OnInitDialog.
    const std::string& OutputPath() const { return outputPath; }

    // Builds the paper shown again from the exam's files (F5), then any other paper asked for;
    // the paper shown stays until the new one is whole, and stays when the exam list cannot be
    // read.
    void Rebuild();
    // Shows that paper at the page position shown now, building the papers first when it has
    // not been written yet.
    void ShowPaper(PaperKind kind);
    // With forms: shows the paper of that form ('A', 'B', ...) at the page position shown now.
    void ShowForm(char form);
    // Prints every paper built from now on on that sheet, the student paper and the solutions
    // in large print or not, and builds the papers again; the paper shown stays in view until
    // its new form is there. Nothing happens when both are as they were.
    void SetPageLayout(PageSize size, bool largePrint);
    // Makes the program folder (the one holding qvd/exam.txt) the exam shown; its papers are
    // written in a folder of its own (PaperFolder). False, with a message, for a folder without
    // an exam list.
    bool OpenExam(const QString& programFolder);
    // Copies the paper shown, file for file, to target. False, with a message, on failure.
    bool ExportShownPaper(const QString& target);
    // Copies every paper into folder under its suggested name (SuggestedFileName), building
    // them first when needed. False, with a message, on failure.
    bool ExportAllPapers(const QString& folder);
    // "<title> - <paper's name>.pdf" for that paper of the exam shown; of a form,
    // "<title> - <paper's name> (A형).pdf".
    QString SuggestedFileName(PaperKind kind, char form = 0) const;
    // Where the save and export dialogs start: the folder of the last export, else the
    // user's documents folder.
    QString ExportStartFolder() const;
    // The folder the papers of the exam shown are written in.
    QString PaperFolder() const;

    PaperKind ShownKind() const { return shownKind; }
    // The file the viewer shows; empty when it shows none.
    std::string ShownPath() const;
    const PaperSet& Papers() const { return paperSet; }
    QString ProgramFolder() const;
    PaperBuilder* Builder() const { return builder; }
    PaperChoice* PaperChooser() const { return paperChoice; }
    // The choice of form beside the paper choice; null when no forms were asked for.
    QComboBox* FormChooser() const { return formChoice; }
    char ShownForm() const { return shownForm; }
    PageSizeChoice* PageSizeChooser() const { return pageSizeChoice; }
    // Checkable: large print for the student paper and the solutions.
    QAction* LargePrintAction() const { return largePrintAction; }
    // The page size and large print of the papers built from now on.
    PageSize ChosenPageSize() const { return baseRequest.pageSize; }
    bool ChosenLargePrint() const { return baseRequest.largePrint; }
    ProblemsPanel* Problems() const { return problemsPanel; }
    QToolButton* ProblemsButton() const { return problemsButton; }
    QAction* OpenAction() const { return openAction; }
    QAction* RebuildAction() const { return rebuildAction; }
    QAction* SaveAsAction() const { return saveAsAction; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum BuildTag {
        kSurveyTag = 1, // the first paper's problems and pages, built aside
        kShownTag,      // the paper to show
        kRestTag,       // the other papers asked for, after it
    };

    void CreateViewer();
    void CreateWorkbench();
    void FreeRecords();
    void StartSurvey();
    // Builds that paper (not yet fresh) to show it.
    void BuildShown(PaperKind kind);
    // Builds the papers still asked for that are not fresh; false when there are none.
    bool BuildRest();
    PaperRequest RequestFor(std::vector<PaperKind> kinds) const;
    void ShowListProblem(const PaperRunResult& result);
    void OnBuildFinished(const PaperRunResult& result, int tag);
    // Shows that written paper at the page position shown now.
    void ShowWrittenPaper(PaperKind kind, const PaperResult& paper);
    bool CopyAllPapers(const QString& folder);
    // The suggested names of every paper Export all papers writes.
    QStringList ExportedFileNames() const;
    void ShowProblems();
    void ShowQuestion(int questionNumber);
    void ToggleProblems();
    void ShowPaperFolder();
    void ShowBusy(bool busy);
    void UpdateTitle();
    void FillRecentMenu();
    void ChooseExam();
    void ChooseSaveTarget();
    void ChooseExportFolder();
    void FitFrameToWorkArea();
    void Warn(const QString& text);
    void RememberExportFolder(const QString& folder);

    CAcroAXDocShim* viewer;
    ExamPaperComposer composer;
    ExamList examList;
    std::string outputPath;

    PaperRequest options;
    // The start-up run's teacher paper on the page size asked for; the composer borrows it.
    PaperDescription teacherPaper;
    PaperRequest baseRequest;
    PaperSet paperSet;
    PaperKind shownKind = PaperKind::Teacher;
    std::optional<PaperKind> wantedKind;
    std::optional<QString> pendingExportFolder;
    // The papers the command line asked for, built after the one shown.
    std::vector<PaperKind> askedKinds;
    bool examOpened = false;
    bool fitFramePending = false;
    QTemporaryDir surveyFolder;
    QSettings settings;

    PaperBuilder* builder;
    ExamFolderWatcher* folderWatcher;
    ProblemsPanel* problemsPanel;
    QToolBar* workbenchBar = nullptr;
    PaperChoice* paperChoice = nullptr;
    QComboBox* formChoice = nullptr;
    char shownForm = 0; // 0 without forms
    PageSizeChoice* pageSizeChoice = nullptr;
    QAction* largePrintAction = nullptr;
    QAction* openAction = nullptr;
    QAction* rebuildAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* exportAllAction = nullptr;
    QToolButton* problemsButton = nullptr;
    QProgressBar* busyBar = nullptr;
    ElidedLabel* paperFolderLabel = nullptr;
};

} // namespace quorvane
