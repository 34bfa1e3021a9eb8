#pragma once

// One run that writes any set of the exam's papers: the entry point that the window and
// quorvane-build share. BuildExamPaper (BuildRun.h) stays the fixed run of the teacher paper.

#include "app/BuildRun.h"
#include "exam/ExamForms.h"
#include "layout/PageSize.h"
#include "layout/PaperDescription.h"
#include "sheet/AnswerSheet.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The papers of one exam. Teacher is the fixed paper with answers and explanations inline.
enum class PaperKind {
    Teacher,   // quorv.pdf
    Student,   // quorv-student.pdf: shared texts and questions, name fields on page 1
    Solutions, // quorv-solutions.pdf: every question's number, answer and explanation
    Key,       // quorv-key.pdf: every question's number and answer, packed densely
    // quorv-answer-sheet.pdf: bubbles for the objective questions, boxes for the others, with
    // its layout file quorv-answer-sheet.json beside it
    AnswerSheet,
    // quorv-blueprint.pdf and quorv-blueprint.xlsx: the blueprint table (quorvane-build only)
    Blueprint,
};

// The papers of the questions themselves, which the window shows.
inline constexpr PaperKind kAllPaperKinds[] = {PaperKind::Teacher, PaperKind::Student,
                                               PaperKind::Solutions, PaperKind::Key};
// What --paper all writes: those and the answer sheet.
inline constexpr PaperKind kPaperKindsOfAll[] = {PaperKind::Teacher, PaperKind::Student,
                                                 PaperKind::Solutions, PaperKind::Key,
                                                 PaperKind::AnswerSheet};
// What quorvane-build's --paper all writes: those and the blueprint, which the window lacks.
inline constexpr PaperKind kBuildPaperKindsOfAll[] = {PaperKind::Teacher,     PaperKind::Student,
                                                      PaperKind::Solutions,   PaperKind::Key,
                                                      PaperKind::AnswerSheet, PaperKind::Blueprint};

// "teacher", "student", "solutions", "key", "answer-sheet", "blueprint".
std::string_view PaperKindName(PaperKind kind);
// What is told when the PDF library cannot open a document and no font is to blame.
inline constexpr char kLibraryFailedMessage[] = "PDF Library call fail!";

// The kind of one of those names; nullopt for anything else ("all" included).
std::optional<PaperKind> PaperKindFromName(std::string_view name);
// The paper's file name in <user folder>/quorv/, e.g. "quorv-student.pdf".
std::string_view PaperFileName(PaperKind kind);
// The file name of a form's paper, e.g. "quorv-student-B.pdf"; form 0: PaperFileName(kind).
std::string PaperFileName(PaperKind kind, char form);

// The form map's file names in <user folder>/quorv/.
inline constexpr char kFormMapCsvName[] = "quorv-forms.csv";
inline constexpr char kFormMapPdfName[] = "quorv-forms.pdf";

// The answer sheet's layout file, beside it.
inline constexpr char kAnswerSheetLayoutFile[] = "quorv-answer-sheet.json";
// The blueprint's workbook, beside its PDF.
inline constexpr char kBlueprintWorkbookFile[] = "quorv-blueprint.xlsx";

// What one run is asked to make. The defaults are the run of a program started with no
// options: the teacher paper alone, on the platform's folders, with its specified fonts.
struct PaperRequest {
    // The papers to write, in this order; a kind given twice is written once.
    std::vector<PaperKind> papers{PaperKind::Teacher};
    // UTF-8 as typed; each overrides the exam list's "title" / "subtitle".
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    // The folder holding qvd/ and the one in which quorv/ is made; empty: the platform's.
    std::string programFolder;
    std::string userFolder;
    bool shareImages = false;
    // Embed font subsets in the teacher paper too (every other paper always embeds).
    bool embedFonts = false;
    // Where the TrueType fonts are looked for; empty: through fontconfig.
    std::string fontFolder;
    // The folder the papers are written in; empty: <user folder>/quorv.
    std::string outputFolder;
    // An exam list that cannot be read (any ExamListProblem) writes no paper: the files of
    // an earlier run stay as they were. Off: such a list gives papers without its questions.
    bool keepPapersOnListProblem = false;
    // Exam forms (kMinForms to kMaxForms; 0: none): the student, solutions and key papers are
    // written once per form, in its order, and the form map beside them. The teacher paper
    // keeps the list's order.
    int formCount = 0;
    // Chooses the deal of the forms, with the exam list's bytes.
    std::uint64_t seed = 0;
    // The sheet every paper is drawn on, enlarged from A4 by the ratio of the page widths.
    PageSize pageSize = PageSize::A4;
    // The student paper and the solutions booklet in large print (one column, everything
    // larger); the teacher paper and the key keep their layout.
    bool largePrint = false;
    // The answer sheet's bubbles per objective question: 4 or 5.
    int choices = 5;
    // The exam's forms, for the answer sheet's form bubbles and layout file and the
    // blueprint's form columns, when the run deals none; empty: the single form "A" in exam
    // list order.
    std::vector<SheetForm> forms;
    // A grading key whose points fill the blueprint's 배점 where the list has none; empty: none.
    std::string keyFile;
};

// Something the run could not use, for the user, with the question it concerns.
struct BuildProblem {
    enum class Kind {
        List,  // the exam list file (listProblem says what)
        Image, // an image file that could not be loaded
        Check, // a doubtful value in the exam list (the paper is drawn as the list says)
        Pages, // questions dropped: more pages than a PDF may hold
        Save,  // a paper that could not be written
    };
    Kind kind = Kind::List;
    int questionNumber = 0; // 1-based position in the exam list; 0 when not about a question
    std::string path;       // the file concerned, if any
    std::string message;    // one line, without its line break
    ExamListProblem listProblem = ExamListProblem::None; // for Kind::List
    ListWarning warning{};                               // for Kind::Check
};

// Where a question begins on a paper: the page of its first placed block, the top and bottom
// edges of its blocks on that page, PDF points above the page's lower edge, and its column.
struct QuestionSpan {
    std::int32_t page = 0; // 1-based; 0 when the question is not on the paper
    float top = 0.0f;
    float bottom = 0.0f;
    // The column it stands in, marks included, PDF points right of the page's left edge;
    // equal when unknown.
    float left = 0.0f;
    float right = 0.0f;
};

// One written (or not written) paper.
struct PaperResult {
    PaperKind kind = PaperKind::Teacher;
    std::string outputPath;
    bool written = false; // the output file now holds this paper
    std::int32_t pageCount = 0;
    // questionPages[i]: the page (1-based) on which the list's question i + 1 starts in this
    // paper (on the answer sheet, its bubbles or box); 0 when it is not on it.
    std::vector<std::int32_t> questionPages;
    // questionSpans[i]: where question i + 1 begins, for showing it on the page.
    std::vector<QuestionSpan> questionSpans{};
    // The form's letter ('A', 'B', ...); 0 for a paper of no form.
    char form = 0;
};

// The workbook written beside the blueprint's PDF (its written is true only when both were);
// empty for every other paper.
std::string WorkbookPathOf(const PaperResult& paper);

struct PaperRunResult {
    // Set when the request was refused before anything was read or written (a title that
    // CP949 cannot hold, a font that cannot be found, no user folder, a key file that cannot be
    // read): the reason, one line.
    std::string refusal;
    std::string listPath;
    ExamListProblem listProblem = ExamListProblem::None;
    // For NotJson: where the list's text first went wrong.
    std::optional<JsonSyntaxError> listSyntax;
    // The title and subtitle printed, UTF-8.
    std::string title;
    std::string subtitle;
    std::vector<PaperResult> papers;
    // Every problem met, in the order met; an image path appears once.
    std::vector<BuildProblem> problems;
    // True when cancel was seen: papers not yet written were left as they were.
    bool cancelled = false;
    // The forms dealt when forms were asked for: every form's order, and whether any stretch
    // of the list could move (when none could, every form is in the list's order).
    ExamFormSet forms;
    // The form map files written (quorv-forms.csv, quorv-forms.pdf), each once written.
    std::vector<std::string> formMapPaths;
};

// The paper of that kind as the request wants it: in large print where it has such a form, on
// the request's sheet; nullopt for the answer sheet, which is not a paper of the question flow.
std::optional<PaperDescription> PaperDescriptionFor(const PaperRequest& request, PaperKind kind);

// True when a paper of the request prints the exam list's title and subtitle (where no option
// replaces them): every run but the one of a program started with no options.
bool PrintsListTitles(const PaperRequest& request);
// True when a paper of the request embeds its fonts.
bool EmbedsAnyFonts(const PaperRequest& request);

// Writes the papers of the request. Reads no process-wide folder setting, so runs on other
// threads do not disturb each other. cancel, when given, is polled between steps; a paper
// being saved when it is set is either replaced whole or left as it was.
PaperRunResult BuildPapers(const PaperRequest& request, const std::atomic<bool>* cancel = nullptr);

} // namespace quorvane
