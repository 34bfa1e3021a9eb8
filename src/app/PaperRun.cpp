#include "app/PaperRun.h"

#include "app/AnswerSheetRun.h"
#include "app/BuildReportText.h"
#include "app/ExamListFile.h"
#include "app/ListCheckRun.h"
#include "app/ListCheckText.h"
#include "app/PaperTitles.h"
#include "fs/Files.h"
#include "fs/Folders.h"
#include "layout/DroppedQuestions.h"
#include "layout/PaperDescription.h"
#include "pdf/PaperFonts.h"
#include "images/VerificationCache.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace quorvane {

namespace {

struct PaperKindInfo {
    PaperKind kind;
    std::string_view name;
    std::string_view fileName;
    const PaperDescription& (*description)();
    // Its large-print form; nullptr: the paper keeps its layout in large print.
    const PaperDescription& (*largePrint)();
};

constexpr PaperKindInfo kPaperKinds[] = {
    {PaperKind::Teacher, "teacher", "quorv.pdf", &TeacherPaper, nullptr},
    {PaperKind::Student, "student", "quorv-student.pdf", &StudentPaper, &LargePrintStudentPaper},
    {PaperKind::Solutions, "solutions", "quorv-solutions.pdf", &SolutionsPaper,
     &LargePrintSolutionsPaper},
    {PaperKind::Key, "key", "quorv-key.pdf", &KeyPaper, nullptr},
    // Not a paper of the question flow: made by BuildAnswerSheet.
    {PaperKind::AnswerSheet, "answer-sheet", "quorv-answer-sheet.pdf", nullptr, nullptr},
};

constexpr std::string_view kOutputFolder = "/quorv";
constexpr const char* kCreator = "Quorvane " QUORVANE_VERSION;

const PaperKindInfo& InfoOf(PaperKind kind) {
    for (const PaperKindInfo& info : kPaperKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kPaperKinds[0];
}

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load();
}

// The kinds asked for, each once, in the order first asked.
std::vector<PaperKind> UniqueKinds(const std::vector<PaperKind>& kinds) {
    std::vector<PaperKind> unique;
    for (const PaperKind kind : kinds) {
        if (std::find(unique.begin(), unique.end(), kind) == unique.end()) {
            unique.push_back(kind);
        }
    }
    return unique;
}

// The run of a program started with no options: the specified paper, byte for byte, with the
// fixed texts (the list's own title is not read) and no document information.
bool IsSpecifiedRun(const PaperRequest& request) {
    return UniqueKinds(request.papers) == std::vector<PaperKind>{PaperKind::Teacher} &&
           !request.title && !request.subtitle;
}

// Every paper but the teacher paper embeds its fonts; the teacher paper when asked.
bool EmbedsFonts(const PaperRequest& request, PaperKind kind) {
    return request.embedFonts || kind != PaperKind::Teacher;
}

bool EmbedsFonts(const PaperRequest& request) {
    return std::any_of(request.papers.begin(), request.papers.end(),
                       [&request](PaperKind kind) { return EmbedsFonts(request, kind); });
}

// The paper of that kind as the request wants it: in large print where it has such a form,
// on the request's sheet.
PaperDescription DescriptionFor(const PaperRequest& request, PaperKind kind) {
    const PaperKindInfo& info = InfoOf(kind);
    const bool large = request.largePrint && info.largePrint != nullptr;
    return OnPage(large ? info.largePrint() : info.description(), request.pageSize);
}

// Every paper's composer is made here, and only here. It borrows `paper`.
std::unique_ptr<ExamPaperComposer> MakeComposer(const PaperRequest& request, PaperKind kind,
                                                const PaperDescription& paper,
                                                const std::string& programFolder,
                                                const std::optional<PaperFontFiles>& fonts) {
    auto composer = std::make_unique<ExamPaperComposer>();
    composer->paper = &paper;
    composer->shareImages = request.shareImages;
    composer->programFolder = programFolder;
    composer->embedFonts = EmbedsFonts(request, kind);
    composer->fontFolder = request.fontFolder;
    composer->foundFontFiles = fonts;
    composer->verificationCacheFile = VerificationCache::DefaultFile();
    return composer;
}

// What every paper of one run shares.
struct RunInputs {
    const PaperRequest& request;
    const std::atomic<bool>* cancel;
    std::optional<PaperFontFiles> fonts; // found once, when a paper embeds them
    std::string programFolder;
    std::string outputFolder;
    std::string title; // CP949
    std::string subtitle;
    std::string examId;
    bool documentInfo = false;
};

// Lays out, draws and saves one paper; the records' placements are this paper's afterwards.
PaperResult BuildPaper(const RunInputs& inputs, PaperKind kind, ExamList& examList,
                       PaperRunResult& result, std::unordered_set<std::string>& toldImages) {
    PaperResult paper;
    paper.kind = kind;
    paper.outputPath = inputs.outputFolder + "/" + std::string(PaperFileName(kind));
    const PaperDescription description = DescriptionFor(inputs.request, kind);
    const std::unique_ptr<ExamPaperComposer> composer =
        MakeComposer(inputs.request, kind, description, inputs.programFolder, inputs.fonts);
    if (!composer->OpenDocument()) {
        const std::string reason =
            composer->OpenProblem().empty() ? kLibraryFailedMessage : composer->OpenProblem();
        result.problems.push_back({BuildProblem::Kind::Save, 0, paper.outputPath,
                                   reason + " (" + paper.outputPath + ")"});
        return paper;
    }
    composer->showAnswers = true;
    composer->showExplanations = true;
    composer->LayOutQuestions(examList);
    if (Cancelled(inputs.cancel)) {
        return paper;
    }
    if (const int dropped = composer->FirstDroppedQuestion(examList); dropped > 0) {
        result.problems.push_back({BuildProblem::Kind::Pages, dropped, paper.outputPath,
                                   DescribePageLimit(dropped, composer->firstRefusedPage - 1)});
    }
    composer->DrawTitleBlock(inputs.title, inputs.subtitle);
    composer->DrawQuestions(examList);
    if (Cancelled(inputs.cancel)) {
        return paper;
    }
    if (inputs.documentInfo) {
        composer->SetDocumentInfo(inputs.title, inputs.subtitle, kCreator);
    }
    paper.written = composer->SaveDocument(paper.outputPath);
    composer->FreeDocument();

    paper.pageCount = composer->pageCount;
    for (const auto& question : examList) {
        paper.questionPages.push_back(question ? PagesOf(*question).first : 0);
    }
    const std::vector<std::string>& failed = composer->FailedImages();
    const std::vector<int>& numbers = composer->FailedImageQuestions();
    for (std::size_t i = 0; i < failed.size(); ++i) {
        if (toldImages.insert(failed[i]).second) {
            const int number = i < numbers.size() ? numbers[i] : 0;
            result.problems.push_back({BuildProblem::Kind::Image, number, failed[i],
                                       "cannot load the image file " + failed[i]});
        }
    }
    if (!paper.written) {
        const std::string reason = composer->SaveFailure();
        result.problems.push_back({BuildProblem::Kind::Save, 0, paper.outputPath,
                                   "cannot write the paper to " + paper.outputPath +
                                       (reason.empty() ? "" : ": " + reason)});
    }
    return paper;
}

// The answer sheet of the run's exam, beside its papers.
PaperResult BuildSheet(const RunInputs& inputs, const ExamList& examList, PaperRunResult& result) {
    AnswerSheetJob job;
    job.examId = inputs.examId;
    job.title = inputs.title;
    job.subtitle = inputs.subtitle;
    job.choices = inputs.request.choices;
    job.forms = inputs.request.forms;
    job.fonts = inputs.fonts.value_or(PaperFontFiles{});
    job.outputFolder = inputs.outputFolder;
    job.pageSize = inputs.request.pageSize;
    job.creator = inputs.documentInfo ? kCreator : "";
    return BuildAnswerSheet(job, examList, result.problems);
}

} // namespace

std::string_view PaperKindName(PaperKind kind) {
    return InfoOf(kind).name;
}

std::optional<PaperKind> PaperKindFromName(std::string_view name) {
    for (const PaperKindInfo& info : kPaperKinds) {
        if (info.name == name) {
            return info.kind;
        }
    }
    return std::nullopt;
}

std::string_view PaperFileName(PaperKind kind) {
    return InfoOf(kind).fileName;
}

bool PrintsListTitles(const PaperRequest& request) {
    return !IsSpecifiedRun(request);
}

bool EmbedsAnyFonts(const PaperRequest& request) {
    return EmbedsFonts(request);
}

PaperRunResult BuildPapers(const PaperRequest& request, const std::atomic<bool>* cancel) {
    PaperRunResult result;
    // Refused before anything is read or written.
    if (request.userFolder.empty() && !UserFolderKnown()) {
        result.refusal = NoUserFolderText();
        return result;
    }
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    if (request.title) {
        result.refusal = TitleOptionRefusal("title", *request.title, title);
    }
    if (result.refusal.empty() && request.subtitle) {
        result.refusal = TitleOptionRefusal("subtitle", *request.subtitle, subtitle);
    }
    if (!result.refusal.empty()) {
        return result;
    }
    std::optional<PaperFontFiles> fonts;
    if (EmbedsFonts(request)) {
        fonts = FindPaperFonts(request.fontFolder);
        // A font the library would refuse is refused here, before the first paper is written.
        std::string problem = fonts->problem;
        if (problem.empty()) {
            LoadPaperFontsTrial(*fonts, problem);
        }
        if (!problem.empty()) {
            result.refusal = problem;
            return result;
        }
    }
    if (Cancelled(cancel)) {
        result.cancelled = true;
        return result;
    }

    RunInputs inputs{request, cancel, std::move(fonts), {}, {}, {}, {}, {}, false};
    inputs.programFolder =
        request.programFolder.empty() ? GetProgramAppFolder() : request.programFolder;
    const std::string userFolder =
        request.userFolder.empty() ? GetUserAppFolder() : request.userFolder;
    inputs.outputFolder = userFolder + std::string(kOutputFolder);

    ExamList examList;
    const ListCheckLimits checkLimits = PaperListCheckLimits(inputs.programFolder);
    const ExamListFile list = LoadExamListFile(inputs.programFolder, examList, &checkLimits);
    result.listPath = list.path;
    inputs.examId = list.examId;
    result.listProblem = list.problem;
    if (list.problem != ExamListProblem::None) {
        result.problems.push_back({BuildProblem::Kind::List, 0, list.path,
                                   DescribeListProblem(list.problem, list.path, list.encoding)});
    }
    if (list.entriesLeftOut > 0) {
        result.problems.push_back({BuildProblem::Kind::Pages, static_cast<int>(kMaxExamEntries + 1),
                                   list.path, DescribeEntryLimit(list.entriesLeftOut)});
    }
    for (const ListWarning& warning : list.warnings) {
        result.problems.push_back(
            {BuildProblem::Kind::Check, warning.questionNumber, {}, DescribeListWarning(warning)});
    }

    const bool specified = IsSpecifiedRun(request);
    inputs.documentInfo = !specified;
    inputs.title = ChooseText(title, specified ? std::nullopt : list.title, kPaperTitle);
    inputs.subtitle =
        ChooseText(subtitle, specified ? std::nullopt : list.subtitle, kPaperSubtitle);
    // The list's texts, where they are printed: a lost character is told, a text too long to
    // draw refuses the run before any paper is written.
    if (!specified) {
        for (const ListText& text : ListTexts(list, title, subtitle)) {
            if (text.lossy) {
                result.problems.push_back(
                    {BuildProblem::Kind::Check, 0, list.path, LossyListTextWarning(text.member)});
            }
            if (std::string refusal =
                    TitleLengthRefusal(text.member, "the exam list's", *text.cp949);
                !refusal.empty()) {
                result.refusal = std::move(refusal);
                return result;
            }
        }
    }
    result.title = Utf8FromCp949(inputs.title);
    result.subtitle = Utf8FromCp949(inputs.subtitle);

    std::unordered_set<std::string> toldImages;
    EnsureDirectory(inputs.outputFolder);
    for (const PaperKind kind : UniqueKinds(request.papers)) {
        if (Cancelled(cancel)) {
            result.cancelled = true;
            break;
        }
        result.papers.push_back(kind == PaperKind::AnswerSheet
                                    ? BuildSheet(inputs, examList, result)
                                    : BuildPaper(inputs, kind, examList, result, toldImages));
        if (Cancelled(cancel) && !result.papers.back().written) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

} // namespace quorvane
