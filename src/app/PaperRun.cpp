#include "app/PaperRun.h"

#include "app/AnswerSheetRun.h"
#include "app/BlueprintRun.h"
#include "app/BuildReportText.h"
#include "app/ExamListFile.h"
#include "app/ListCheckRun.h"
#include "app/ListCheckText.h"
#include "app/FormMapFiles.h"
#include "app/PaperTitles.h"
#include "exam/SectionNames.h"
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
    // Not a paper of the question flow: made by BuildBlueprint.
    {PaperKind::Blueprint, "blueprint", "quorv-blueprint.pdf", nullptr, nullptr},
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

bool AsksForForms(const PaperRequest& request) {
    return request.formCount >= kMinForms;
}

// The run of a program started with no options: the specified paper, byte for byte, with the
// fixed texts (the list's own title is not read) and no document information.
bool IsSpecifiedRun(const PaperRequest& request) {
    return UniqueKinds(request.papers) == std::vector<PaperKind>{PaperKind::Teacher} &&
           !request.title && !request.subtitle && !AsksForForms(request);
}

// The dealt forms as the answer sheet takes them: names and 1-based list numbers.
std::vector<SheetForm> SheetForms(const ExamFormSet& set) {
    std::vector<SheetForm> forms;
    for (const ExamForm& form : set.forms) {
        SheetForm sheet{std::string(1, form.letter), {}};
        for (const std::size_t index : form.order) {
            sheet.order.push_back(static_cast<int>(index + 1));
        }
        forms.push_back(std::move(sheet));
    }
    return forms;
}

// What the deal reads of each record, in the list's order.
std::vector<FormQuestion> FormQuestionsOf(const ExamList& examList) {
    std::vector<FormQuestion> questions;
    questions.reserve(examList.size());
    for (const auto& question : examList) {
        questions.push_back(question ? FormQuestion{question->textKey, question->answerType}
                                     : FormQuestion{});
    }
    return questions;
}

// Every paper but the teacher paper embeds its fonts; the teacher paper when asked.
bool EmbedsFonts(const PaperRequest& request, PaperKind kind) {
    return request.embedFonts || kind != PaperKind::Teacher;
}

bool EmbedsFonts(const PaperRequest& request) {
    return AsksForForms(request) || std::any_of(request.papers.begin(), request.papers.end(),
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
    std::optional<AnswerKey> key; // from request.keyFile
};

// How far left of a column's edge a block may start and still be in that column, points.
constexpr double kSpanTolerance = 1.0;

// Every section a question may place (the text only with the first of a run sharing it).
constexpr std::string_view kSpanSections[] = {kSectionText, kSectionExam, kSectionObj,
                                              kSectionAnswer, kSectionExplain};

// The blocks of the question on the page of its first block, from the highest top edge to the
// lowest lower edge.
QuestionSpan SpanOf(const CExamInfo& question, const ColumnGrid* grid) {
    QuestionSpan span;
    span.page = PagesOf(question).first;
    bool found = false;
    float firstX = 0.0f;
    for (const std::string_view section : kSpanSections) {
        const SectionPlacement* placement = question.GetPlacement(section);
        if (placement == nullptr || placement->pageNumber != span.page) {
            continue;
        }
        const float top = placement->y + question.GetPrintHeight(section) * placement->scale;
        span.top = found ? std::max(span.top, top) : top;
        span.bottom = found ? std::min(span.bottom, placement->y) : placement->y;
        firstX = found ? firstX : placement->x;
        found = true;
    }
    if (!found || grid == nullptr || grid->count < 1) {
        return span;
    }
    // The column whose edge is the nearest left of the first block (or at it), from its marks
    // to the divider after it; the last column is as wide as the one before it.
    int column = 0;
    while (column + 1 < grid->count && grid->edges[column + 1] <= firstX + kSpanTolerance) {
        ++column;
    }
    const auto c = static_cast<std::size_t>(column);
    const double width = column + 1 < grid->count ? grid->dividers[c] - grid->edges[c]
                         : column > 0             ? grid->dividers[c - 1] - grid->edges[c - 1]
                                                  : 0.0;
    span.left = static_cast<float>(std::min(grid->edges[c], grid->markX[c]));
    span.right = width > 0.0 ? static_cast<float>(grid->edges[c] + width) : span.left;
    return span;
}

// The list's records in a form's order for as long as it lives; back in the list's order after.
class FormOrderedList {
public:
    FormOrderedList(ExamList& list, const ExamForm* form) : list(list), form(form) {
        if (form == nullptr) {
            return;
        }
        ExamList ordered;
        ordered.reserve(list.size());
        for (const std::size_t index : form->order) {
            ordered.push_back(std::move(list[index]));
        }
        list.swap(ordered);
    }
    ~FormOrderedList() {
        if (form == nullptr) {
            return;
        }
        ExamList original(list.size());
        for (std::size_t n = 0; n < form->order.size(); ++n) {
            original[form->order[n]] = std::move(list[n]);
        }
        list.swap(original);
    }
    FormOrderedList(const FormOrderedList&) = delete;
    FormOrderedList& operator=(const FormOrderedList&) = delete;

    // The list number (1-based) of the form's question number; 0 stays 0.
    int ListNumber(int number) const {
        if (form == nullptr || number <= 0 || static_cast<std::size_t>(number) > form->order.size()) {
            return number;
        }
        return static_cast<int>(form->order[static_cast<std::size_t>(number - 1)] + 1);
    }

private:
    ExamList& list;
    const ExamForm* form;
};

// Lays out, draws and saves one paper (of a form, when given); the records' placements are
// this paper's afterwards.
PaperResult BuildPaper(const RunInputs& inputs, PaperKind kind, const ExamForm* form,
                       ExamList& listOrder, PaperRunResult& result,
                       std::unordered_set<std::string>& toldImages) {
    PaperResult paper;
    paper.kind = kind;
    paper.form = form == nullptr ? 0 : form->letter;
    paper.outputPath = inputs.outputFolder + "/" + PaperFileName(kind, paper.form);
    const FormOrderedList ordered(listOrder, form);
    ExamList& examList = listOrder;
    const PaperDescription description = DescriptionFor(inputs.request, kind);
    const std::unique_ptr<ExamPaperComposer> composer =
        MakeComposer(inputs.request, kind, description, inputs.programFolder, inputs.fonts);
    if (form != nullptr) {
        composer->formLabel = FormLabelCp949(form->letter);
    }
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
        result.problems.push_back({BuildProblem::Kind::Pages, ordered.ListNumber(dropped),
                                   paper.outputPath,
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
    paper.questionPages.resize(examList.size());
    paper.questionSpans.resize(examList.size());
    for (std::size_t n = 0; n < examList.size(); ++n) {
        const std::size_t listIndex =
            static_cast<std::size_t>(ordered.ListNumber(static_cast<int>(n + 1)) - 1);
        paper.questionPages[listIndex] = examList[n] ? PagesOf(*examList[n]).first : 0;
        paper.questionSpans[listIndex] =
            examList[n] ? SpanOf(*examList[n], composer->paper->grid) : QuestionSpan{};
    }
    const std::vector<std::string>& failed = composer->FailedImages();
    const std::vector<int>& numbers = composer->FailedImageQuestions();
    for (std::size_t i = 0; i < failed.size(); ++i) {
        if (toldImages.insert(failed[i]).second) {
            const int number = ordered.ListNumber(i < numbers.size() ? numbers[i] : 0);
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

// The form map beside the papers: its CSV file, then its PDF table.
void BuildFormMap(const RunInputs& inputs, ExamList& examList, PaperRunResult& result) {
    const std::string csvPath = inputs.outputFolder + "/" + kFormMapCsvName;
    if (WriteFormMapCsv(csvPath, FormMapCsv(examList, result.forms))) {
        result.formMapPaths.push_back(csvPath);
    } else {
        result.problems.push_back(
            {BuildProblem::Kind::Save, 0, csvPath, "cannot write the form map to " + csvPath});
    }

    const std::string pdfPath = inputs.outputFolder + "/" + kFormMapPdfName;
    // A table like the key's: it follows the page size, never large print.
    const PaperDescription description = OnPage(FormMapPaper(), inputs.request.pageSize);
    const std::unique_ptr<ExamPaperComposer> composer =
        MakeComposer(inputs.request, PaperKind::Key, description, inputs.programFolder, inputs.fonts);
    if (!composer->OpenDocument()) {
        const std::string reason =
            composer->OpenProblem().empty() ? kLibraryFailedMessage : composer->OpenProblem();
        result.problems.push_back(
            {BuildProblem::Kind::Save, 0, pdfPath, reason + " (" + pdfPath + ")"});
        return;
    }
    composer->DrawFormMap(examList, result.forms.forms);
    composer->DrawTitleBlock(inputs.title, inputs.subtitle);
    if (inputs.documentInfo) {
        composer->SetDocumentInfo(inputs.title, inputs.subtitle, kCreator);
    }
    if (composer->SaveDocument(pdfPath)) {
        result.formMapPaths.push_back(pdfPath);
    } else {
        result.problems.push_back({BuildProblem::Kind::Save, 0, pdfPath,
                                   "cannot write the form map to " + pdfPath +
                                       (composer->SaveFailure().empty()
                                            ? ""
                                            : ": " + composer->SaveFailure())});
    }
    composer->FreeDocument();
}

// The answer sheet of the run's exam, beside its papers.
PaperResult BuildSheet(const RunInputs& inputs, const ExamList& examList, PaperRunResult& result) {
    AnswerSheetJob job;
    job.examId = inputs.examId;
    job.title = inputs.title;
    job.subtitle = inputs.subtitle;
    job.choices = inputs.request.choices;
    // Dealt forms, when the run deals them; else the request's own.
    job.forms = result.forms.forms.empty() ? inputs.request.forms : SheetForms(result.forms);
    job.fonts = inputs.fonts.value_or(PaperFontFiles{});
    job.outputFolder = inputs.outputFolder;
    job.pageSize = inputs.request.pageSize;
    job.creator = inputs.documentInfo ? kCreator : "";
    return BuildAnswerSheet(job, examList, result.problems);
}

// The blueprint table of the run's exam, with the dealt forms' columns, beside its papers.
PaperResult BuildBlueprintOfRun(const RunInputs& inputs, const ExamList& examList,
                                PaperRunResult& result,
                                std::unordered_set<std::string>& toldImages) {
    BlueprintJob job;
    job.title = inputs.title;
    job.subtitle = inputs.subtitle;
    job.key = inputs.key ? &*inputs.key : nullptr;
    job.keyPath = inputs.request.keyFile;
    job.forms = result.forms.forms.empty() ? inputs.request.forms : SheetForms(result.forms);
    job.fonts = inputs.fonts.value_or(PaperFontFiles{});
    job.pageSize = inputs.request.pageSize;
    job.outputFolder = inputs.outputFolder;
    job.creator = inputs.documentInfo ? kCreator : "";
    job.cancel = inputs.cancel;
    return BuildBlueprint(job, examList, result.problems, toldImages);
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

std::string WorkbookPathOf(const PaperResult& paper) {
    if (paper.kind != PaperKind::Blueprint) {
        return {};
    }
    const std::size_t slash = paper.outputPath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : paper.outputPath.substr(0, slash + 1);
    return folder + kBlueprintWorkbookFile;
}

std::string PaperFileName(PaperKind kind, char form) {
    std::string name(InfoOf(kind).fileName);
    if (form != 0) {
        const std::size_t dot = name.rfind('.');
        name.insert(dot, std::string("-") + form);
    }
    return name;
}

std::optional<PaperDescription> PaperDescriptionFor(const PaperRequest& request, PaperKind kind) {
    if (InfoOf(kind).description == nullptr) {
        return std::nullopt;
    }
    return DescriptionFor(request, kind);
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
    // The key as the grader reads it, for a sheet of the run's choices.
    std::optional<AnswerKey> key;
    if (!request.keyFile.empty()) {
        AnswerKeyRead read = ReadAnswerKey(request.keyFile, request.choices);
        if (!read.key) {
            result.refusal = read.error;
            return result;
        }
        key = std::move(read.key);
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

    RunInputs inputs{request, cancel, std::move(fonts), {}, {}, {}, {}, {}, false, std::move(key)};
    inputs.programFolder =
        request.programFolder.empty() ? GetProgramAppFolder() : request.programFolder;
    const std::string userFolder =
        request.userFolder.empty() ? GetUserAppFolder() : request.userFolder;
    inputs.outputFolder = request.outputFolder.empty() ? userFolder + std::string(kOutputFolder)
                                                       : request.outputFolder;

    ExamList examList;
    const ListCheckLimits checkLimits = RequestListCheckLimits(request, inputs.programFolder);
    const ExamListFile list = LoadExamListFile(inputs.programFolder, examList, &checkLimits);
    result.listPath = list.path;
    inputs.examId = list.examId;
    result.listProblem = list.problem;
    result.listSyntax = list.syntax;
    if (list.problem != ExamListProblem::None) {
        result.problems.push_back({BuildProblem::Kind::List, 0, list.path,
                                   DescribeListProblem(list.problem, list.path, list.encoding),
                                   list.problem});
    }
    if (list.entriesLeftOut > 0) {
        result.problems.push_back({BuildProblem::Kind::Pages, static_cast<int>(kMaxExamEntries + 1),
                                   list.path, DescribeEntryLimit(list.entriesLeftOut)});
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

    if (AsksForForms(request)) {
        result.forms = DealExamForms(FormQuestionsOf(examList), ReadFileBytes(list.path),
                                     request.seed, request.formCount);
    }

    std::unordered_set<std::string> toldImages;
    EnsureDirectory(inputs.outputFolder);
    for (const PaperKind kind : UniqueKinds(request.papers)) {
        // The teacher paper keeps the list's order, one answer sheet serves every form and one
        // blueprint shows them all; the student, solutions and key papers are written per form.
        std::vector<const ExamForm*> forms;
        if (kind == PaperKind::Teacher || kind == PaperKind::AnswerSheet ||
            kind == PaperKind::Blueprint || result.forms.forms.empty()) {
            forms.push_back(nullptr);
        } else {
            for (const ExamForm& form : result.forms.forms) {
                forms.push_back(&form);
            }
        }
        for (const ExamForm* form : forms) {
            if (Cancelled(cancel)) {
                result.cancelled = true;
                return result;
            }
            result.papers.push_back(
                kind == PaperKind::AnswerSheet ? BuildSheet(inputs, examList, result)
                : kind == PaperKind::Blueprint
                    ? BuildBlueprintOfRun(inputs, examList, result, toldImages)
                    : BuildPaper(inputs, kind, form, examList, result, toldImages));
            if (Cancelled(cancel) && !result.papers.back().written) {
                result.cancelled = true;
                return result;
            }
        }
    }
    if (!result.forms.forms.empty()) {
        BuildFormMap(inputs, examList, result);
    }
    return result;
}

} // namespace quorvane
