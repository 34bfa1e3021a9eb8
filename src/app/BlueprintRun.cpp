/*
 * Makes one table from the exam list, the key and the forms, then hands the same grid and summary
 * to the PDF writer and to the workbook writer, so both files show the same content. A failed PDF
 * does not stop the workbook; only a cancel between the two does. Both writers' failed images pass
 * through the caller's set of paths already told.
 */
#include "app/BlueprintRun.h"

#include "app/PaperTitles.h"
#include "blueprint/BlueprintSummary.h"
#include "blueprint/TableGrid.h"
#include "exam/ExamForms.h"
#include "paper/BlueprintPaperComposer.h"
#include "workbook/BlueprintWorkbook.h"

namespace quorvane {

namespace {

// The forms as the table takes them: each list question's number on each form.
std::vector<FormNumbers> FormColumns(const std::vector<SheetForm>& forms, std::size_t listSize) {
    std::vector<FormNumbers> columns;
    if (forms.size() < 2) {
        return columns;
    }
    for (const SheetForm& form : forms) {
        // A form named by its letter is headed as the papers label it ("A형").
        FormNumbers column{form.name.size() == 1 ? FormLabelUtf8(form.name.front()) : form.name,
                           std::vector<int>(listSize, 0)};
        // Turns the form's order around: order[n] is the list question printed at position n + 1,
        // while the column is indexed by list question. An order of 3, 1, 2 gives the numbers 2,
        // 3, 1. A list question that the form leaves out keeps 0.
        for (std::size_t n = 0; n < form.order.size(); ++n) {
            const int list = form.order[n];
            if (list >= 1 && static_cast<std::size_t>(list) <= listSize) {
                column.numbers[static_cast<std::size_t>(list - 1)] = static_cast<int>(n + 1);
            }
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// The insert succeeds only for a path not yet in the set, so an image that fails in both the PDF
// and the workbook gives one problem, not two.
void TellFailedImages(const std::vector<std::string>& failed, std::vector<BuildProblem>& problems,
                      std::unordered_set<std::string>& toldImages) {
    for (const std::string& path : failed) {
        if (toldImages.insert(path).second) {
            problems.push_back(
                {BuildProblem::Kind::Image, 0, path, "cannot load the image file " + path});
        }
    }
}

// The exam list numbers of the objective questions, ascending: the sheet's bubble rows.
std::vector<int> ObjectiveListNumbers(const ExamList& examList) {
    // Null entries are skipped but still counted: with choice questions at entries 1 and 3 and a
    // null at 2, the result is 1, 3.
    std::vector<int> numbers;
    for (std::size_t i = 0; i < examList.size(); ++i) {
        if (examList[i] && FormatOfAnswerType(examList[i]->answerType) == QuestionFormat::Choice) {
            numbers.push_back(static_cast<int>(i + 1));
        }
    }
    return numbers;
}

} // namespace

PaperResult BuildBlueprint(const BlueprintJob& job, const ExamList& examList,
                           std::vector<BuildProblem>& problems,
                           std::unordered_set<std::string>& toldImages) {
    PaperResult paper;
    paper.kind = PaperKind::Blueprint;
    paper.outputPath = job.outputFolder + "/" + std::string(PaperFileName(PaperKind::Blueprint));
    // A mismatch is only reported. The run goes on, and the same key is still passed to the table
    // below.
    if (job.key != nullptr) {
        if (const std::string mismatch = KeyMismatch(*job.key, ObjectiveListNumbers(examList));
            !mismatch.empty()) {
            problems.push_back(
                {BuildProblem::Kind::Check, 0, job.keyPath,
                 job.keyPath + ": " + mismatch + " (quorvane-grade refuses such a key)"});
        }
    }
    const BlueprintTable table = MakeBlueprintTable(examList, Utf8FromCp949(job.title), job.key,
                                                    FormColumns(job.forms, examList.size()));
    const TableGrid grid = BlueprintGrid(table);
    const std::vector<TableGrid> summary = SummaryGrids(SummarizeBlueprint(table));

    BlueprintPdfRequest pdf;
    pdf.path = paper.outputPath;
    pdf.title = table.title;
    pdf.subtitle = Utf8FromCp949(job.subtitle);
    pdf.creator = job.creator;
    // The request holds pointers to these locals, so both must stay alive and unchanged until
    // WriteBlueprintPdf returns.
    pdf.table = &grid;
    pdf.summary = &summary;
    pdf.fonts = job.fonts;
    pdf.sheet = PageLayoutOf(job.pageSize);
    const BlueprintPdfResult written = WriteBlueprintPdf(pdf);
    paper.pageCount = written.pageCount;
    TellFailedImages(written.failedImages, problems, toldImages);
    if (!written.written) {
        problems.push_back({BuildProblem::Kind::Save, 0, paper.outputPath,
                            "cannot write the paper to " + paper.outputPath +
                                (written.failure.empty() ? "" : ": " + written.failure)});
    }
    // A cancelled run returns without being marked as written even if the PDF was saved. The PDF's
    // own problems have been added by now, so they are not lost.
    if (job.cancel != nullptr && job.cancel->load()) {
        return paper;
    }
    const std::string workbookPath = WorkbookPathOf(paper);
    const WorkbookResult book = WriteBlueprintWorkbook(workbookPath, table.title, grid, summary, job.pageSize);
    if (!book.written) {
        problems.push_back({BuildProblem::Kind::Save, 0, workbookPath,
                            "cannot write the workbook to " + workbookPath +
                                (book.failure.empty() ? "" : ": " + book.failure)});
    }
    TellFailedImages(book.failedImages, problems, toldImages);
    paper.written = written.written && book.written;
    return paper;
}

} // namespace quorvane
