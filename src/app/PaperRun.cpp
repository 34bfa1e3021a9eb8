#include "app/PaperRun.h"

#include "app/BuildReportText.h"
#include "app/ExamListFile.h"
#include "app/ListCheckRun.h"
#include "app/ListCheckText.h"
#include "app/PaperTitles.h"
#include "exam/SectionNames.h"
#include "fs/Files.h"
#include "fs/Folders.h"
#include "paper/DroppedQuestions.h"
#include "paper/PaperDescription.h"
#include "paper/PaperFonts.h"
#include "paper/VerificationCache.h"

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
};

constexpr PaperKindInfo kPaperKinds[] = {
    {PaperKind::Teacher, "teacher", "quorv.pdf", &TeacherPaper},
    {PaperKind::Student, "student", "quorv-student.pdf", &StudentPaper},
    {PaperKind::Solutions, "solutions", "quorv-solutions.pdf", &SolutionsPaper},
    {PaperKind::Key, "key", "quorv-key.pdf", &KeyPaper},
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

// Every paper's composer is made here, and only here.
std::unique_ptr<ExamPaperComposer> MakeComposer(const PaperRequest& request, PaperKind kind,
                                                const std::string& programFolder,
                                                const std::optional<PaperFontFiles>& fonts) {
    auto composer = std::make_unique<ExamPaperComposer>();
    composer->paper = &InfoOf(kind).description();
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
    bool documentInfo = false;
};

// Every section a question may place (the text only with the first of a run sharing it).
constexpr std::string_view kSpanSections[] = {kSectionText, kSectionExam, kSectionObj,
                                              kSectionAnswer, kSectionExplain};

// The blocks of the question on the page of its first block, from the highest top edge to the
// lowest lower edge.
QuestionSpan SpanOf(const CExamInfo& question) {
    QuestionSpan span;
    span.page = PagesOf(question).first;
    bool found = false;
    for (const std::string_view section : kSpanSections) {
        const SectionPlacement* placement = question.GetPlacement(section);
        if (placement == nullptr || placement->pageNumber != span.page) {
            continue;
        }
        const float top = placement->y + question.GetPrintHeight(section) * placement->scale;
        span.top = found ? std::max(span.top, top) : top;
        span.bottom = found ? std::min(span.bottom, placement->y) : placement->y;
        found = true;
    }
    return span;
}

// Lays out, draws and saves one paper; the records' placements are this paper's afterwards.
PaperResult BuildPaper(const RunInputs& inputs, PaperKind kind, ExamList& examList,
                       PaperRunResult& result, std::unordered_set<std::string>& toldImages) {
    PaperResult paper;
    paper.kind = kind;
    paper.outputPath = inputs.outputFolder + "/" + std::string(PaperFileName(kind));
    const std::unique_ptr<ExamPaperComposer> composer =
        MakeComposer(inputs.request, kind, inputs.programFolder, inputs.fonts);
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
        paper.questionSpans.push_back(question ? SpanOf(*question) : QuestionSpan{});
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

PaperRunResult BuildPapers(const PaperRequest& request, const std::atomic<bool>* cancel) {
    PaperRunResult result;
    // Refused before anything is read or written.
    if (request.userFolder.empty() && !UserFolderKnown()) {
        result.refusal = NoUserFolderText();
        return result;
    }
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    if (request.title && !(title = Cp949FromUtf8(*request.title))) {
        result.refusal = "the title cannot be written in CP949 (the PDF's Korean text)";
        return result;
    }
    if (request.subtitle && !(subtitle = Cp949FromUtf8(*request.subtitle))) {
        result.refusal = "the subtitle cannot be written in CP949 (the PDF's Korean text)";
        return result;
    }
    std::optional<PaperFontFiles> fonts;
    if (EmbedsFonts(request)) {
        fonts = FindPaperFonts(request.fontFolder);
        if (!fonts->problem.empty()) {
            result.refusal = fonts->problem;
            return result;
        }
    }
    if (Cancelled(cancel)) {
        result.cancelled = true;
        return result;
    }

    RunInputs inputs{request, cancel, std::move(fonts), {}, {}, {}, {}, false};
    inputs.programFolder =
        request.programFolder.empty() ? GetProgramAppFolder() : request.programFolder;
    const std::string userFolder =
        request.userFolder.empty() ? GetUserAppFolder() : request.userFolder;
    inputs.outputFolder = request.outputFolder.empty() ? userFolder + std::string(kOutputFolder)
                                                       : request.outputFolder;

    ExamList examList;
    const ListCheckLimits checkLimits = PaperListCheckLimits(inputs.programFolder);
    const ExamListFile list = LoadExamListFile(inputs.programFolder, examList, &checkLimits);
    result.listPath = list.path;
    result.listProblem = list.problem;
    result.listSyntax = list.syntax;
    if (list.problem != ExamListProblem::None) {
        result.problems.push_back({BuildProblem::Kind::List, 0, list.path,
                                   DescribeListProblem(list.problem, list.path, list.encoding),
                                   list.problem});
    }
    for (const ListWarning& warning : list.warnings) {
        result.problems.push_back({BuildProblem::Kind::Check,
                                   warning.questionNumber,
                                   {},
                                   DescribeListWarning(warning),
                                   ExamListProblem::None,
                                   warning});
    }

    if (list.problem != ExamListProblem::None && request.keepPapersOnListProblem) {
        return result;
    }

    const bool specified = IsSpecifiedRun(request);
    inputs.documentInfo = !specified;
    inputs.title = ChooseText(title, specified ? std::nullopt : list.title, kPaperTitle);
    inputs.subtitle =
        ChooseText(subtitle, specified ? std::nullopt : list.subtitle, kPaperSubtitle);
    result.title = Utf8FromCp949(inputs.title);
    result.subtitle = Utf8FromCp949(inputs.subtitle);

    std::unordered_set<std::string> toldImages;
    EnsureDirectory(inputs.outputFolder);
    for (const PaperKind kind : UniqueKinds(request.papers)) {
        if (Cancelled(cancel)) {
            result.cancelled = true;
            break;
        }
        result.papers.push_back(BuildPaper(inputs, kind, examList, result, toldImages));
        if (Cancelled(cancel) && !result.papers.back().written) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

} // namespace quorvane
