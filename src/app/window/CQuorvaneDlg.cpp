/*
 * Runs the exam window: it builds the teacher paper once at start-up, shows it in the viewer, and
 * from then on makes papers through a builder whose results come back by signal. Requests carry a
 * tag (survey, shown paper, rest of the set), and OnBuildFinished decides by that tag what a
 * result may change. Requests start from baseRequest, which holds the current exam folder and
 * layout, while paperSet records which papers exist and which are still fresh. OnInitDialog must
 * run after construction, since it fills baseRequest and creates the viewer, toolbar and status
 * widgets that the other methods use.
 */
#include "app/window/CQuorvaneDlg.h"

#include "app/window/AppIcon.h"
#include "app/window/CAcroAXDocShim.h"
#include "app/window/ElidedLabel.h"
#include "app/window/ExamFolderWatcher.h"
#include "app/window/ExamOutputFolder.h"
#include "app/window/FrameFit.h"
#include "app/window/PageSizeChoice.h"
#include "app/window/ListProblemText.h"
#include "app/window/PaperBuilder.h"
#include "app/window/PaperChoice.h"
#include "app/window/PaperExport.h"
#include "app/window/PaperView.h"
#include "app/window/PathBytes.h"
#include "app/window/PdfToolBar.h"
#include "app/window/ProblemsPanel.h"
#include "app/window/RecentFolders.h"
#include "app/window/ToolbarIcons.h"
#include "app/window/ViewerGeometry.h"
#include "fs/Folders.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPdfDocument>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace quorvane {

namespace {

constexpr const char* kWindowTitle = "Quorvane";
constexpr const char* kViewerFailedMessage = "Failed to create adobe wnd";
constexpr float kInitialZoomPercent = 100.0f;
// Together with the application name this decides where QSettings keeps its ini file. Changing
// either one loses the recent exams and the last export folder of existing users.
constexpr const char* kSettingsOrganization = "velmorra";
constexpr const char* kSettingsApplication = "quorvane";
// Relative to an exam's folder. OpenExam accepts a folder only when this file exists in it. The
// prompt in ChooseExam spells the same path out in its text, so the two have to change together.
constexpr const char* kExamListPath = "qvd/exam.txt";
constexpr const char* kLastExportKey = "lastExportFolder";
// Under the user folder: the papers of the start-up run, and a folder per exam opened later.
constexpr const char* kPapersFolder = "quorv";
// Width of the busy indicator in the status bar, pixels.
constexpr int kBusyBarWidth = 80;
// How long a note stays in the status bar, milliseconds.
constexpr int kNoteMs = 8000;

// Turns the short constructor's single flag into a full request. Everything but shareImages keeps
// the defaults of PaperRequest, so both constructors go through the same set-up.
PaperRequest SharingImages(bool shareImages) {
    PaperRequest request;
    request.shareImages = shareImages;
    return request;
}

// Options that ask for more than the start-up run's teacher paper with its fixed texts.
bool AsksForOtherPapers(const PaperRequest& options) {
    // The kinds are compared as a whole list: Teacher alone without title or subtitle gives false,
    // as the start-up run already makes that paper. Teacher alone with a title gives true, so the
    // teacher paper is made again with that title.
    return options.papers != std::vector<PaperKind>{PaperKind::Teacher} || options.title ||
           options.subtitle;
}

} // namespace

CQuorvaneDlg::CQuorvaneDlg(bool shareImages) : CQuorvaneDlg(SharingImages(shareImages)) {}

CQuorvaneDlg::CQuorvaneDlg(const PaperRequest& options)
    : viewer(new CAcroAXDocShim(this)), options(options),
      settings(QSettings::IniFormat, QSettings::UserScope, kSettingsOrganization,
               kSettingsApplication),
      builder(new PaperBuilder(this)), folderWatcher(new ExamFolderWatcher(this)),
      problemsPanel(new ProblemsPanel(this)) {
    setWindowTitle(kWindowTitle);
    setWindowIcon(LoadApplicationIcon());
    teacherPaper = OnPage(TeacherPaper(), options.pageSize);
    // The composer keeps a pointer to the member, not a copy. teacherPaper therefore has to stay
    // in place for as long as the composer is used, and it gets its page size before any run reads
    // it.
    composer.paper = &teacherPaper;
    composer.shareImages = options.shareImages;
    composer.embedFonts = options.embedFonts;
    composer.fontFolder = options.fontFolder;
    // Ctrl+Q closes the window like its close button, through closeEvent. Escape is left to
    // what is open (the paper list, a menu, a dialog, the panel): it never closes the window.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
    problemsPanel->hide();
    if (AsksForOtherPapers(options)) {
        // Left empty for a plain start. OnInitDialog then starts no build besides the survey, and
        // BuildRest adds nothing unless an export is waiting.
        askedKinds = options.papers;
    }
    // Connected before anything can request a build, so no result or busy change is missed. The
    // watcher is only given a folder later, in OnInitDialog or OpenExam.
    connect(builder, &PaperBuilder::Finished, this, &CQuorvaneDlg::OnBuildFinished);
    connect(builder, &PaperBuilder::BusyChanged, this, &CQuorvaneDlg::ShowBusy);
    connect(folderWatcher, &ExamFolderWatcher::Changed, this, &CQuorvaneDlg::Rebuild);
    connect(problemsPanel, &ProblemsPanel::QuestionChosen, this, &CQuorvaneDlg::ShowQuestion);
}

// The records go with the window also when it ends without a close request. A build still
// running is cancelled and waited for by the builder, a child of the window.
CQuorvaneDlg::~CQuorvaneDlg() {
    FreeRecords();
}

// Works in a fixed order: the start-up paper is written first, then the viewer opens it, and only
// then come the toolbar, the folder watch and the background builds, which need the viewer.
void CQuorvaneDlg::OnInitDialog() {
    if (!composer.OpenDocument()) {
        QMessageBox::critical(this, windowTitle(), kLibraryFailedMessage, QMessageBox::Ok);
        // Queued, so the window closes only when the event loop gets to it. The rest of this
        // method still runs first, with its widgets in place.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // The run goes on without a document; it then writes nothing.
    const BuildReport report = BuildExamPaper(composer, examList);
    outputPath = report.outputPath;
    CreateViewer();
    viewer->OpenFile(outputPath);
    viewer->SetZoom(kInitialZoomPercent);

    // From here on baseRequest, not options, is the state that later requests copy. SetPageLayout
    // and OpenExam change it in place, so their effect reaches every build asked for afterwards.
    baseRequest = options;
    baseRequest.programFolder = GetProgramAppFolder();
    baseRequest.userFolder = GetUserAppFolder();
    // Enters the start-up paper as if the builder had made it, and marks it fresh. Choosing the
    // teacher paper then shows this file at once instead of building it again.
    if (report.written) {
        PaperResult first;
        first.kind = PaperKind::Teacher;
        first.outputPath = outputPath;
        first.written = true;
        // Read after OpenFile, because the count comes from the document the viewer has loaded.
        // PageView is null when Create failed, hence the check and the count of 0.
        first.pageCount = viewer->IsCreated() ? viewer->PageView()->document()->pageCount() : 0;
        paperSet.papers[PaperKind::Teacher] = first;
        paperSet.fresh.insert(PaperKind::Teacher);
    }
    if (viewer->IsCreated()) {
        CreateWorkbench();
        folderWatcher->Watch(ProgramFolder());
        StartSurvey();
        if (!askedKinds.empty()) {
            // Only the first asked kind is built here and shown when it is ready. OnBuildFinished
            // then has BuildRest make the other asked kinds, so the user is not kept waiting for
            // the whole set.
            BuildShown(askedKinds.front());
        }
    }
}

// Sizes the window to the work area before the viewer is created, since the viewer's first
// rectangle is derived from that same area. When Create fails the window stays up after the
// warning, but without toolbar row or pages.
void CQuorvaneDlg::CreateViewer() {
    const QRect workArea = screen()->availableGeometry();
    resize(workArea.size());
    // The area's own corner rather than the screen origin, which may lie under a panel.
    move(workArea.topLeft());
    // A window manager adds its frame once the window is shown; the frame then goes inside
    // the work area too.
    fitFramePending = true;
    if (!viewer->Create(ViewerRectAtCreation(workArea))) {
        QMessageBox::warning(this, windowTitle(), kViewerFailedMessage, QMessageBox::Ok);
        return;
    }
    viewer->ShowToolbar(true);
}

// Fills the toolbar row and the status bar. Initial values are set on the page size and large
// print controls before their signals are connected at the end, so setting them up does not start
// a rebuild.
void CQuorvaneDlg::CreateWorkbench() {
    workbenchBar = new QToolBar(this);
    workbenchBar->setMovable(false);
    workbenchBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    paperChoice = new PaperChoice(workbenchBar);
    workbenchBar->addWidget(paperChoice);
    // The form selector exists only for exams with several forms. Elsewhere a null formChoice
    // means there are none, and ShowForm then does nothing.
    if (baseRequest.formCount >= kMinForms) {
        formChoice = new QComboBox(workbenchBar);
        formChoice->setToolTip(tr("Form"));
        // Forms are lettered from A by index: with formCount 3 the entries stand for 'A', 'B' and
        // 'C', and index 2 maps back to 'C' in the handler below.
        for (int f = 0; f < baseRequest.formCount; ++f) {
            formChoice->addItem(QString::fromStdString(FormLabelUtf8(static_cast<char>('A' + f))));
        }
        shownForm = 'A';
        workbenchBar->addWidget(formChoice);
        // Connected after the entries are added. The first entry added to a combo box becomes
        // current and emits this signal, which would otherwise call ShowForm while the toolbar is
        // still being built.
        connect(formChoice, &QComboBox::currentIndexChanged, this,
                [this](int index) { ShowForm(static_cast<char>('A' + index)); });
    }
    workbenchBar->addSeparator();
    pageSizeChoice = new PageSizeChoice(workbenchBar);
    pageSizeChoice->ShowChosen(baseRequest.pageSize);
    workbenchBar->addWidget(pageSizeChoice);
    largePrintAction = workbenchBar->addAction(tr("Large print"));
    largePrintAction->setCheckable(true);
    largePrintAction->setChecked(baseRequest.largePrint);
    largePrintAction->setToolTip(
        tr("The student paper and the solutions in one column, everything larger"));
    workbenchBar->addSeparator();
    openAction =
        AddToolAction(workbenchBar, "document-open", tr("Open exam..."), {QKeySequence::Open});
    auto* recentMenu = new QMenu(this);
    openAction->setMenu(recentMenu);
    // The arrow part of the button opens the recent exams, while a click on the button itself
    // still triggers openAction and so the folder dialog.
    if (auto* button = qobject_cast<QToolButton*>(workbenchBar->widgetForAction(openAction))) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    rebuildAction =
        AddToolAction(workbenchBar, "view-refresh", tr("Rebuild"), {QKeySequence(Qt::Key_F5)});
    saveAsAction = AddToolAction(workbenchBar, "document-save-as", tr("Save as PDF..."),
                                 {QKeySequence::Save, QKeySequence::SaveAs});
    exportAllAction = AddToolAction(workbenchBar, "document-save-all", tr("Export all papers..."),
                                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    for (QAction* action : workbenchBar->actions()) {
        // Window-wide, so F5 or the save keys work whether the pages, the problem list or a
        // toolbar widget has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    viewer->AddToolBar(workbenchBar);

    QStatusBar* status = viewer->StatusBar();
    busyBar = new QProgressBar(status);
    // An empty range makes the bar a moving busy indicator without a percentage, as no progress
    // figure is available here.
    busyBar->setRange(0, 0);
    busyBar->setMaximumWidth(kBusyBarWidth);
    busyBar->setToolTip(tr("Building the papers"));
    busyBar->hide();
    status->addWidget(busyBar);
    problemsButton = new QToolButton(status);
    problemsButton->setAutoRaise(true);
    problemsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Its count stays whole; the folder beside it gives way.
    problemsButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    problemsButton->setToolTip(tr("Show or hide the list of things to check"));
    // Permanent widgets are not covered by the status bar's temporary notes, so the count and the
    // folder stay readable while a note is up. The busy bar, added with addWidget, gives way to a
    // note.
    status->addPermanentWidget(problemsButton);
    paperFolderLabel = new ElidedLabel(status);
    paperFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->addPermanentWidget(paperFolderLabel);
    viewer->AddSidePanel(problemsPanel);
    problemsPanel->hide();
    // Called once the button and the label exist. Before that, ShowProblems updates only the panel
    // and ShowPaperFolder returns without doing anything.
    ShowProblems();
    ShowPaperFolder();

    connect(paperChoice, &PaperChoice::PaperChosen, this, &CQuorvaneDlg::ShowPaper);
    // The handler passes the other setting on unchanged from baseRequest, so changing the page
    // size keeps large print as it is, and the other way round.
    connect(pageSizeChoice, &PageSizeChoice::PageSizeChosen, this,
            [this](PageSize size) { SetPageLayout(size, baseRequest.largePrint); });
    connect(largePrintAction, &QAction::toggled, this,
            [this](bool on) { SetPageLayout(baseRequest.pageSize, on); });
    connect(openAction, &QAction::triggered, this, &CQuorvaneDlg::ChooseExam);
    connect(recentMenu, &QMenu::aboutToShow, this, &CQuorvaneDlg::FillRecentMenu);
    connect(rebuildAction, &QAction::triggered, this, &CQuorvaneDlg::Rebuild);
    connect(saveAsAction, &QAction::triggered, this, &CQuorvaneDlg::ChooseSaveTarget);
    connect(exportAllAction, &QAction::triggered, this, &CQuorvaneDlg::ChooseExportFolder);
    connect(problemsButton, &QToolButton::clicked, this, &CQuorvaneDlg::ToggleProblems);
}

QString CQuorvaneDlg::ProgramFolder() const {
    return PathFromBytes(baseRequest.programFolder);
}

std::string CQuorvaneDlg::ShownPath() const {
    // Find gives null while the shown kind has no entry, for instance just after SetPageLayout or
    // OpenExam emptied the set. The empty string then makes ExportShownPaper refuse, although old
    // pages may still be on screen.
    const PaperResult* paper = paperSet.Find(shownKind, shownForm);
    return paper != nullptr ? paper->outputPath : std::string();
}

// The first paper's problems with their question numbers, and its question pages, come
// from a run of the same paper into a folder of the window's own: the user's folder keeps
// the paper of the start-up run alone.
void CQuorvaneDlg::StartSurvey() {
    // Without a usable folder there is no survey. The start-up paper then has no question places
    // until a later build supplies them, and ShowQuestion answers with a note instead of a jump.
    if (!surveyFolder.isValid()) {
        return;
    }
    PaperRequest request = baseRequest;
    request.papers = {PaperKind::Teacher};
    request.userFolder = PathToBytes(surveyFolder.path());
    builder->Request(request, kSurveyTag);
}

QString CQuorvaneDlg::PaperFolder() const {
    // An output folder set by OpenExam wins. Until an exam is opened that way, and unless the
    // options named a folder, it is the folder of the start-up paper, or empty when there is no
    // path.
    if (!baseRequest.outputFolder.empty()) {
        return PathFromBytes(baseRequest.outputFolder);
    }
    return outputPath.empty() ? QString() : QFileInfo(PathFromBytes(outputPath)).absolutePath();
}

// A rebuild asks for a list that can be read: one that cannot leaves the papers as they were.
PaperRequest CQuorvaneDlg::RequestFor(std::vector<PaperKind> kinds) const {
    PaperRequest request = baseRequest;
    request.papers = std::move(kinds);
    request.keepPapersOnListProblem = true;
    return request;
}

void CQuorvaneDlg::Rebuild() {
    // Marks the set stale first, so that files of the earlier state no longer count as current. A
    // kind still waited for is built in preference to the shown one: if the user picked the answer
    // sheet and the exam changes before it appears, the answer sheet is what gets built.
    paperSet.MarkStale();
    BuildShown(wantedKind.value_or(shownKind));
}

void CQuorvaneDlg::BuildShown(PaperKind kind) {
    // Remembered until the result arrives, because OnBuildFinished shows wantedKind and not simply
    // whatever was built. A second choice made meanwhile replaces the first.
    wantedKind = kind;
    builder->Request(RequestFor({kind}), kShownTag);
}

bool CQuorvaneDlg::BuildRest() {
    std::vector<PaperKind> kinds;
    for (const PaperKind kind : paperSet.StaleKinds()) {
        // A waiting export takes in every stale kind; otherwise only the kinds asked for at start
        // count. With Teacher and AnswerSheet asked for and only AnswerSheet stale, AnswerSheet
        // alone is requested.
        const bool asked = pendingExportFolder || std::find(askedKinds.begin(), askedKinds.end(),
                                                            kind) != askedKinds.end();
        if (asked) {
            kinds.push_back(kind);
        }
    }
    // False tells the caller that nothing was started and no result will follow, so a waiting
    // export has to be carried out right away.
    if (kinds.empty()) {
        return false;
    }
    builder->Request(RequestFor(std::move(kinds)), kRestTag);
    return true;
}

// The papers on screen and on disk are the last good build's; the notice says what is wrong.
void CQuorvaneDlg::ShowListProblem(const PaperRunResult& result) {
    const QString problem =
        ListProblemText(result.listProblem, PathFromBytes(result.listPath), result.listSyntax);
    viewer->ShowNotice(tr("%1 The papers shown are those of the last build that could read it; "
                          "they are made again as soon as the file is saved.")
                           .arg(problem));
    // Keeps only the problems about the list itself. The earlier entries go, and the panel shows
    // what has to be put right before papers can be made again.
    paperSet.problems.clear();
    for (const BuildProblem& found : result.problems) {
        if (found.kind == BuildProblem::Kind::List) {
            paperSet.problems.push_back(found);
        }
    }
    ShowProblems();
    // The build that was waited for has ended without a paper. Clearing this lets the next rebuild
    // go back to the kind on screen, and a waiting export is dropped with a warning rather than
    // run later by surprise.
    wantedKind.reset();
    if (pendingExportFolder) {
        pendingExportFolder.reset();
        Warn(tr("The papers were not exported: %1").arg(problem));
    }
}

// Takes in each finished run. A list problem ends it early, before the paper set is touched. A
// survey only adds problems, title and question places. Other runs are adopted into paperSet,
// after which the wanted paper is shown, the rest of the set is requested and a waiting export is
// carried out, in that order.
void CQuorvaneDlg::OnBuildFinished(const PaperRunResult& result, int tag) {
    if (!result.refusal.empty()) {
        viewer->StatusBar()->showMessage(PathFromBytes(result.refusal), kNoteMs);
    }
    if (tag != kSurveyTag && result.refusal.empty() && !result.cancelled) {
        if (result.listProblem != ExamListProblem::None) {
            ShowListProblem(result);
            return;
        }
        // The list could be read this time, so a notice left by an earlier failure is taken down.
        viewer->ShowNotice({});
    }
    if (tag == kSurveyTag) {
        // The paper shown stays the start-up run's; the survey lends its pages and problems.
        PaperResult* shown = paperSet.papers.count(PaperKind::Teacher) != 0
                                 ? &paperSet.papers[PaperKind::Teacher]
                                 : nullptr;
        if (result.refusal.empty() && !result.cancelled) {
            paperSet.problems = result.problems;
            paperSet.title = result.title;
            for (const PaperResult& paper : result.papers) {
                // Only the question places are copied, not the path: the survey's file lies in the
                // window's own folder and must not become the paper that is shown or saved.
                if (shown != nullptr && paper.kind == PaperKind::Teacher && paper.written) {
                    shown->questionPages = paper.questionPages;
                    shown->questionSpans = paper.questionSpans;
                }
            }
        }
        ShowProblems();
        return;
    }
    // When Adopt turns a result down, wantedKind and the waiting export are left as they are, so a
    // later run can still serve them.
    if (!paperSet.Adopt(result, tag == kRestTag)) {
        return;
    }
    ShowProblems();
    UpdateTitle();
    if (tag == kShownTag) {
        const PaperKind target = wantedKind.value_or(shownKind);
        wantedKind.reset();
        const PaperResult* paper = paperSet.Find(target, shownForm);
        // Both tests are needed: an entry from an earlier build can still be found after its kind
        // has gone stale, and showing it would pass off old content as new.
        if (paper != nullptr && paperSet.IsFresh(target)) {
            ShowWrittenPaper(target, *paper);
        } else {
            viewer->StatusBar()->showMessage(
                tr("The paper \"%1\" could not be made.").arg(PaperChoice::Label(target)), kNoteMs);
        }
        // Uses shownKind rather than target. If the paper was not made or the viewer could not
        // show it, the selector goes back to the paper that is really on screen.
        paperChoice->ShowChosen(shownKind);
        // Runs only after a shown-paper build, never after a rest build. A kind that cannot be
        // made is thus tried once and not requested again in an endless loop. A waiting export is
        // left for the rest build to finish.
        if (BuildRest()) {
            return;
        }
    }
    if (pendingExportFolder) {
        const QString folder = *pendingExportFolder;
        pendingExportFolder.reset();
        CopyAllPapers(folder);
    }
}

void CQuorvaneDlg::ShowPaper(PaperKind kind) {
    if (!viewer->IsCreated()) {
        return;
    }
    const PaperResult* paper = paperSet.Find(kind, shownForm);
    if (paper != nullptr && paperSet.IsFresh(kind)) {
        ShowWrittenPaper(kind, *paper);
        paperChoice->ShowChosen(shownKind);
        return;
    }
    // Not made since the last change: that paper alone is made, and shown when it is there.
    BuildShown(kind);
}

void CQuorvaneDlg::ShowForm(char form) {
    if (!viewer->IsCreated() || formChoice == nullptr) {
        return;
    }
    // Set before the lookup and the build, because OnBuildFinished looks up the new paper by
    // shownForm once it is ready.
    shownForm = form;
    const PaperResult* paper = paperSet.Find(shownKind, form);
    if (paper != nullptr && paperSet.IsFresh(shownKind)) {
        // The same page of the same kind of paper, in the other form.
        ShowWrittenPaper(shownKind, *paper);
        return;
    }
    BuildShown(shownKind);
}

// The paper shown stays when the viewer cannot show that one.
void CQuorvaneDlg::ShowWrittenPaper(PaperKind kind, const PaperResult& paper) {
    // Passing the current position keeps the reader at the same place when paper, form or layout
    // changes. shownKind follows only on success, so it keeps naming the paper on screen.
    if (viewer->ShowFile(paper.outputPath, viewer->Pages()->Position())) {
        shownKind = kind;
    }
}

void CQuorvaneDlg::SetPageLayout(PageSize size, bool largePrint) {
    // Nothing to do when neither value differs, which spares a full rebuild when the current
    // setting is chosen again.
    if (size == baseRequest.pageSize && largePrint == baseRequest.largePrint) {
        return;
    }
    baseRequest.pageSize = size;
    baseRequest.largePrint = largePrint;
    if (pageSizeChoice != nullptr) {
        pageSizeChoice->ShowChosen(size);
    }
    if (largePrintAction != nullptr) {
        // Setting the check mark from code would emit toggled and call this method again from
        // within itself; the blocker keeps the signal for clicks by the user.
        const QSignalBlocker blocker(largePrintAction);
        largePrintAction->setChecked(largePrint);
    }
    // The files written so far have the other layout: none of them is shown, saved or
    // exported from now on, and the set is built again.
    paperSet.papers.clear();
    paperSet.formPapers.clear();
    wantedKind = wantedKind.value_or(shownKind);
    Rebuild();
}

// Both checks come before any state changes, so a refused folder leaves the exam, its papers and
// the watcher as they were. True means that the switch was made and a build requested, not that
// the papers are ready.
bool CQuorvaneDlg::OpenExam(const QString& programFolder) {
    if (!QFileInfo(QDir(programFolder).filePath(kExamListPath)).isFile()) {
        Warn(tr("%1 holds no exam: there is no file %2 in it.").arg(programFolder, kExamListPath));
        return false;
    }
    const QString papers = ExamOutputFolder(
        QDir(PathFromBytes(baseRequest.userFolder)).filePath(kPapersFolder), programFolder);
    if (papers.isEmpty()) {
        Warn(tr("No folder for the papers of %1 can be made under %2.")
                 .arg(programFolder, PathFromBytes(baseRequest.userFolder)));
        return false;
    }
    baseRequest.programFolder = PathToBytes(QDir::cleanPath(programFolder));
    baseRequest.outputFolder = PathToBytes(papers);
    RecentFolders(settings).Add(programFolder);
    // Has to be set before UpdateTitle, which otherwise keeps the fixed caption. As the set has
    // just been emptied, the caption shows only the folder until a build brings the exam's title.
    examOpened = true;
    // Another exam's papers: none of them is this exam's.
    paperSet = PaperSet{};
    viewer->ShowNotice({});
    UpdateTitle();
    ShowPaperFolder();
    folderWatcher->Watch(ProgramFolder());
    Rebuild();
    return true;
}

bool CQuorvaneDlg::ExportShownPaper(const QString& target) {
    const std::string source = ShownPath();
    if (source.empty()) {
        Warn(tr("There is no paper to save."));
        return false;
    }
    QString error;
    if (!CopyPaperFile(PathFromBytes(source), target, &error)) {
        Warn(error);
        return false;
    }
    viewer->StatusBar()->showMessage(tr("Saved %1").arg(target), kNoteMs);
    return true;
}

bool CQuorvaneDlg::ExportAllPapers(const QString& folder) {
    // Stored before BuildRest is called, since BuildRest reads it to decide that all stale kinds
    // are wanted. When nothing is stale it is cleared again and the files are copied at once. True
    // can therefore mean that the export is still to come.
    pendingExportFolder = folder;
    if (BuildRest()) {
        return true; // exported as soon as the whole set has been made
    }
    pendingExportFolder.reset();
    return CopyAllPapers(folder);
}

QString CQuorvaneDlg::SuggestedFileName(PaperKind kind, char form) const {
    // Form 0 means the paper has no form of its own and gets the plain label; any other value adds
    // the form's label in brackets.
    const QString paper = form == 0
                              ? PaperChoice::Label(kind)
                              : tr("%1 (%2)").arg(PaperChoice::Label(kind),
                                                  QString::fromStdString(FormLabelUtf8(form)));
    return SuggestedPaperFileName(QString::fromStdString(paperSet.title), paper);
}

QStringList CQuorvaneDlg::ExportedFileNames() const {
    QStringList names;
    for (const PaperKind kind : kAllPaperKinds) {
        if (kind == PaperKind::Teacher || baseRequest.formCount < kMinForms) {
            names.append(SuggestedFileName(kind));
            continue;
        }
        for (int f = 0; f < baseRequest.formCount; ++f) {
            names.append(SuggestedFileName(kind, static_cast<char>('A' + f)));
        }
    }
    return names;
}

QString CQuorvaneDlg::ExportStartFolder() const {
    const QString last = settings.value(kLastExportKey).toString();
    // The remembered folder may have been deleted or be on a drive no longer attached, so it is
    // used only while it exists. After it come the documents folder and then the home folder.
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void CQuorvaneDlg::RememberExportFolder(const QString& folder) {
    settings.setValue(kLastExportKey, folder);
}

// The papers written so far: after a build, a paper that could not be made is left out.
bool CQuorvaneDlg::CopyAllPapers(const QString& folder) {
    QString error;
    // The naming function is handed in, so exported files get their names from the same method
    // that suggests a name in the save dialog.
    const QStringList written = CopyPaperSet(
        paperSet, folder,
        [this](PaperKind kind, char form) { return SuggestedFileName(kind, form); }, &error);
    if (!error.isEmpty()) {
        Warn(error);
        return false;
    }
    viewer->StatusBar()->showMessage(tr("Papers saved in %1: %2").arg(folder).arg(written.size()),
                                     kNoteMs);
    return true;
}

void CQuorvaneDlg::ShowProblems() {
    problemsPanel->SetProblems(paperSet.problems);
    // The panel exists from construction but the button only from CreateWorkbench, so the panel is
    // updated first and the button only when it is there.
    if (problemsButton == nullptr) {
        return;
    }
    const int count = static_cast<int>(paperSet.problems.size());
    problemsButton->setText(count == 0 ? tr("Nothing to check")
                                       : tr("Things to check: %1").arg(count));
    problemsButton->setIcon(count == 0 ? QIcon() : ToolbarIcon("dialog-warning"));
}

void CQuorvaneDlg::ToggleProblems() {
    problemsPanel->setVisible(!problemsPanel->isVisible());
    if (problemsPanel->isVisible()) {
        problemsPanel->List()->setFocus();
    }
}

void CQuorvaneDlg::ShowPaperFolder() {
    if (paperFolderLabel == nullptr) {
        return;
    }
    const QString folder = QDir::toNativeSeparators(PaperFolder());
    paperFolderLabel->SetFullText(folder.isEmpty() ? QString() : tr("Papers in %1").arg(folder));
}

// The question is marked on the page and brought into view; the panel stays beside it.
void CQuorvaneDlg::ShowQuestion(int questionNumber) {
    const QuestionSpan place = paperSet.QuestionPlace(shownKind, questionNumber, shownForm);
    const int page = paperSet.QuestionPage(shownKind, questionNumber, shownForm);
    // Pages here count from 1 and 0 means not known, while the viewer counts from 0: a place on
    // page 3 is passed on as 2. The exact band is preferred; a bare page number only brings that
    // page up.
    if (place.page > 0) {
        viewer->Pages()->MarkBand(place.page - 1, place.top, place.bottom, place.left, place.right);
    } else if (page > 0) {
        viewer->Pages()->GoToPage(page - 1);
    } else {
        viewer->StatusBar()->showMessage(
            tr("Question %1 is not on this paper.").arg(questionNumber), kNoteMs);
    }
}

void CQuorvaneDlg::ShowBusy(bool busy) {
    if (busyBar != nullptr) {
        busyBar->setVisible(busy);
    }
}

// The fixed caption until the user opens an exam; then the exam's title and folder.
void CQuorvaneDlg::UpdateTitle() {
    if (!examOpened) {
        return;
    }
    const QString folder = QDir::toNativeSeparators(ProgramFolder());
    ShowPaperFolder();
    setWindowTitle(
        paperSet.title.empty()
            ? tr("%1 - %2").arg(folder, kWindowTitle)
            : tr("%1 (%2) - %3").arg(QString::fromStdString(paperSet.title), folder, kWindowTitle));
}

void CQuorvaneDlg::FillRecentMenu() {
    // Refilled each time it is about to open, so it reflects exams opened since. The handlers
    // capture the folder by value because they outlive the list read here.
    QMenu* menu = openAction->menu();
    menu->clear();
    const QStringList folders = RecentFolders(settings).List();
    if (folders.isEmpty()) {
        menu->addAction(tr("No recent exams"))->setEnabled(false);
    }
    for (const QString& folder : folders) {
        connect(menu->addAction(QDir::toNativeSeparators(folder)), &QAction::triggered, this,
                [this, folder] { OpenExam(folder); });
    }
}

void CQuorvaneDlg::ChooseExam() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open exam: choose the folder that holds qvd/exam.txt"), ProgramFolder());
    if (!folder.isEmpty()) {
        OpenExam(folder);
    }
}

// The file dialog asks before it replaces a file.
void CQuorvaneDlg::ChooseSaveTarget() {
    // A paper of the question flow is written per form; the teacher paper and the answer
    // sheet serve every form.
    const bool perForm = shownKind != PaperKind::Teacher && shownKind != PaperKind::AnswerSheet;
    const QString name = SuggestedFileName(shownKind, perForm ? shownForm : 0);
    const QString target = QFileDialog::getSaveFileName(
        this, tr("Save as PDF"), QDir(ExportStartFolder()).filePath(name), tr("PDF files (*.pdf)"));
    if (!target.isEmpty()) {
        // Remembered as soon as a target is chosen, before copying, so the next dialog starts
        // there even if the copy fails.
        RememberExportFolder(QFileInfo(target).absolutePath());
        ExportShownPaper(target);
    }
}

void CQuorvaneDlg::ChooseExportFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Export all papers into"), ExportStartFolder());
    if (folder.isEmpty()) {
        return;
    }
    QStringList existing;
    for (const QString& name : ExportedFileNames()) {
        if (QFileInfo::exists(QDir(folder).filePath(name))) {
            existing.append(name);
        }
    }
    // Only an explicit Yes goes on. No is the default button, so pressing Enter by habit replaces
    // nothing, and the folder is then not remembered either.
    if (!existing.isEmpty() &&
        QMessageBox::question(this, kWindowTitle,
                              tr("These files in %1 are replaced:\n%2\n\nReplace them?")
                                  .arg(folder, existing.join('\n')),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    RememberExportFolder(folder);
    ExportAllPapers(folder);
}

void CQuorvaneDlg::Warn(const QString& text) {
    QMessageBox::warning(this, kWindowTitle, text, QMessageBox::Ok);
}

// Once the window manager has framed the window, the frame goes inside the work area too.
void CQuorvaneDlg::FitFrameToWorkArea() {
    // Does its work once per CreateViewer. A maximized or full-screen window is left to the window
    // manager, and the request stays pending until the window is in its normal state.
    if (!fitFramePending || !isVisible() || isMaximized() || isFullScreen()) {
        return;
    }
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (frame == client) {
        return; // no frame (yet)
    }
    // Cleared before resize and move, since both lead to events that call this method again; the
    // second call then returns at the first test.
    fitFramePending = false;
    const QRect workArea = screen()->availableGeometry();
    if (workArea.contains(frame)) {
        return;
    }
    const QRect fitted = ClientRectInside(frame, client, workArea);
    resize(fitted.size());
    // resize takes the size without the frame, but move places the frame's corner, so the frame's
    // width has to be taken off. With the frame at (0, 0), the client at (4, 30) and a fitted
    // corner of (14, 40), the window moves to (10, 10).
    move(fitted.topLeft() - (client.topLeft() - frame.topLeft()));
}

void CQuorvaneDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first resize comes from CreateViewer before the viewer exists. From then on the viewer
    // follows the client area with each resize.
    if (viewer->IsCreated()) {
        viewer->setGeometry(ViewerRectForClient(event->size()));
    }
    FitFrameToWorkArea();
}

void CQuorvaneDlg::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Checked on moves as well as on resizes, because either event can be the first one at which
    // the frame is known.
    FitFrameToWorkArea();
}

void CQuorvaneDlg::closeEvent(QCloseEvent* event) {
    FreeRecords();
    QWidget::closeEvent(event);
}

void CQuorvaneDlg::FreeRecords() {
    // Runs on close and again in the destructor; clearing a list that is already empty does
    // nothing, so the order and number of calls do not matter.
    examList.clear();
}

} // namespace quorvane
