/*
 * Lays the sheet out once in memory and derives the PDF, the layout JSON and the page of each
 * question from that one result, so the three agree. The composer must open its document before it
 * draws, and the PDF is saved before the JSON. A failure at any of these steps adds one Save
 * problem and returns early, before the result is marked as written.
 */
#include "app/AnswerSheetRun.h"

#include "app/PaperTitles.h"
#include "paper/AnswerSheetComposer.h"
#include "paper/DocumentSave.h"
#include "layout/PaperGeometry.h"
#include "sheet/AnswerSheetLayout.h"
#include "sheet/SheetLayoutFile.h"

namespace quorvane {

namespace {

// For each exam list question, the sheet page of its bubbles or box; 0 where it has neither.
std::vector<std::int32_t> QuestionPagesOf(const AnswerSheet& sheet, std::size_t listSize) {
    std::vector<std::int32_t> pages(listSize, 0);
    // Bubbles and boxes carry a 1-based sheet number, which sheet.questions turns into an exam
    // list number. If questions[0].list is 4, a bubble of question 1 on page 2 sets pages[3] to 2.
    // The first page noted stays, and numbers outside either range are ignored.
    const auto note = [&](int number, int page) {
        if (number < 1 || static_cast<std::size_t>(number) > sheet.questions.size()) {
            return;
        }
        const int list = sheet.questions[static_cast<std::size_t>(number - 1)].list;
        if (list >= 1 && static_cast<std::size_t>(list) <= listSize &&
            pages[static_cast<std::size_t>(list - 1)] == 0) {
            pages[static_cast<std::size_t>(list - 1)] = page;
        }
    };
    for (const SheetPage& page : sheet.pages) {
        for (const SheetBubble& bubble : page.bubbles) {
            note(bubble.question, page.page);
        }
        for (const SheetBox& box : page.boxes) {
            note(box.question, page.page);
        }
    }
    return pages;
}

} // namespace

PaperResult BuildAnswerSheet(const AnswerSheetJob& job, const ExamList& examList,
                             std::vector<BuildProblem>& problems) {
    PaperResult paper;
    paper.kind = PaperKind::AnswerSheet;
    paper.outputPath = job.outputFolder + "/" + std::string(PaperFileName(PaperKind::AnswerSheet));
    const std::string layoutPath = job.outputFolder + "/" + kAnswerSheetLayoutFile;

    AnswerSheetInput input;
    input.examId = job.examId;
    input.title = Utf8FromCp949(job.title);
    input.subtitle = Utf8FromCp949(job.subtitle);
    input.choices = job.choices;
    // A null entry still adds an empty answer type, so that index i keeps standing for list
    // question i + 1.
    for (const auto& question : examList) {
        input.answerTypes.push_back(question ? Utf8FromCp949(question->answerType) : "");
    }
    input.forms = job.forms;
    input.pageWidth = kPageWidth;
    input.pageHeight = kPageHeight;
    const AnswerSheet sheet = LayOutAnswerSheet(input);

    AnswerSheetComposer composer;
    if (!composer.OpenDocument(job.fonts)) {
        const std::string reason =
            composer.OpenProblem().empty() ? kLibraryFailedMessage : composer.OpenProblem();
        problems.push_back({BuildProblem::Kind::Save, 0, paper.outputPath,
                            reason + " (" + paper.outputPath + ")"});
        return paper;
    }
    composer.Draw(sheet);
    // The document information gets the job's CP949 strings as they are, not the UTF-8 copies made
    // for the layout.
    if (!job.creator.empty()) {
        composer.SetDocumentInfo(job.title, job.subtitle, job.creator);
    }
    paper.pageCount = composer.PageCount();
    paper.questionPages = QuestionPagesOf(sheet, examList.size());
    if (!composer.SaveDocument(paper.outputPath)) {
        const std::string& reason = composer.SaveFailure();
        problems.push_back({BuildProblem::Kind::Save, 0, paper.outputPath,
                            "cannot write the paper to " + paper.outputPath +
                                (reason.empty() ? "" : ": " + reason)});
        return paper;
    }
    // If this step fails, the new PDF is already in place and the page count and question pages
    // are filled in, but the result is not marked as written.
    std::string reason;
    if (!SaveTextReplacing(SheetLayoutJson(sheet), layoutPath, reason)) {
        problems.push_back({BuildProblem::Kind::Save, 0, layoutPath,
                            "cannot write the answer sheet's layout file " + layoutPath +
                                (reason.empty() ? "" : ": " + reason)});
        return paper;
    }
    paper.written = true;
    return paper;
}

} // namespace quorvane
