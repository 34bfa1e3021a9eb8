// The composer's form map: one row per question of the exam list.

#include "paper/ExamPaperComposer.h"

#include "exam/SectionNames.h"
#include "images/ImageVerifier.h"
#include "images/PaperImages.h"
#include "layout/FormMapLayout.h"
#include "layout/PaperGeometry.h"
#include "layout/PaperStyle.h"
#include "paper/PageDrawing.h"

#include <algorithm>
#include <string>

namespace quorvane {

namespace {

// Draws a table that tells, for each question of a list, its number on each form, its answer type
// and its answer image. The list is first turned into row heights, which the layout places on
// pages; the missing pages are then added, each existing page gets its header, and the rows are
// drawn last. Header and rows take their columns from the same layout call, so they line up. Rows,
// heights and questions share one index, and a null question keeps its place with height 0.
constexpr double kAnswerWidth = kColumnWidth * kFormMapImageScale;

// Each question's number on each form: numbers[f][i] for the list's question i.
std::vector<std::vector<std::size_t>> FormNumbers(const std::vector<ExamForm>& forms,
                                                  std::size_t questionCount) {
    std::vector<std::vector<std::size_t>> numbers;
    for (const ExamForm& form : forms) {
        // Zero marks a question that the form's order doesn't contain, and is printed as 0 in its
        // row.
        std::vector<std::size_t> byList(questionCount, 0);
        for (std::size_t n = 0; n < form.order.size(); ++n) {
            if (form.order[n] < questionCount) {
                // Inverts the order: with form.order {2, 0, 1}, list question 2 gets number 1,
                // question 0 gets 2 and question 1 gets 3.
                byList[form.order[n]] = n + 1;
            }
        }
        numbers.push_back(std::move(byList));
    }
    return numbers;
}

} // namespace

void ExamPaperComposer::DrawFormMapHeader(HPDF_Page page, HPDF_Font font,
                                          const std::vector<ExamForm>& forms) {
    const FormMapColumns columns = LayOutFormMapColumns(static_cast<int>(forms.size()));
    // The header's height on the page depends on the page number, read from pageCount, so the
    // caller must set that to the page being drawn.
    const std::int32_t pageNumber = pageCount;
    const double top = FormMapHeaderTop(pageNumber);
    const double baseline = top - kFormMapTextDrop;
    HPDF_Page_SetFontAndSize(page, font, kFormMapFontSize);
    HPDF_Page_SetGrayFill(page, 0.0f);
    ShowTextAt(page, columns.listX + kFormMapCellPadding, baseline, PaperText(kFormMapListHeader));
    for (std::size_t f = 0; f < forms.size(); ++f) {
        ShowTextAt(page, columns.formX[f] + kFormMapCellPadding, baseline,
                   PaperText(FormLabelCp949(forms[f].letter)));
    }
    ShowTextAt(page, columns.typeX + kFormMapCellPadding, baseline, PaperText(kFormMapTypeHeader));
    ShowTextAt(page, columns.answerX + kFormMapCellPadding, baseline,
               PaperText(kFormMapAnswerHeader));
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth * 3));
    StrokeLine(page, columns.listX, top - kFormMapHeaderHeight, columns.right,
               top - kFormMapHeaderHeight);
    // Back to the frame's width, which the rules under the rows rely on.
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth));
    TakeLibraryError();
}

void ExamPaperComposer::DrawFormMap(const ExamList& examList, const std::vector<ExamForm>& forms) {
    std::vector<double> heights;
    std::vector<std::string> paths;
    for (const auto& question : examList) {
        // Scaled by the same factor as kAnswerWidth, so the image keeps its proportions.
        heights.push_back(question ? question->GetPrintHeight(kSectionAnswer) * kFormMapImageScale
                                   : 0.0);
        if (question && !question->answerImagePath.empty()) {
            paths.push_back(question->answerImagePath);
        }
    }
    const std::vector<FormMapRow> rows = LayOutFormMapRows(heights);
    const std::int32_t lastPage = rows.empty() ? 1 : rows.back().page;
    // Ends even when the library refuses a page, since AddFramedPage counts that page too and
    // stores nullptr for it.
    while (pageCount < lastPage) {
        AddFramedPage();
    }
    if (!document) {
        return;
    }
    images = std::make_unique<PaperImages>(document.get(), imageLoader, shareImages, errors,
                                           failedImages);
    // Must come before the first Load, because PaperImages asks the verifier about a file only if
    // it already has one, and only in pass-through mode.
    if (imageLoader == ImageLoader::PassThrough && verifyImages) {
        verifier = std::make_unique<ImageVerifier>(paths, verificationCacheFile);
        images->VerifyWith(verifier.get());
    }
    HPDF_Font font = PaperFont(PaperFontRole::Title);
    if (font == nullptr) {
        return;
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (pages[p] != nullptr) {
            const std::int32_t counted = pageCount;
            pageCount = static_cast<std::int32_t>(p + 1); // the header's page
            DrawFormMapHeader(pages[p], font, forms);
            pageCount = counted;
        }
    }
    const FormMapColumns columns = LayOutFormMapColumns(static_cast<int>(forms.size()));
    const std::vector<std::vector<std::size_t>> numbers = FormNumbers(forms, examList.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FormMapRow& row = rows[i];
        HPDF_Page page = pages[static_cast<std::size_t>(row.page - 1)];
        // The skipped row stays blank, and later rows still show their own list numbers.
        if (page == nullptr || !examList[i]) {
            continue;
        }
        const CExamInfo& question = *examList[i];
        const double baseline = row.top - kFormMapTextDrop;
        HPDF_Page_SetFontAndSize(page, font, kFormMapFontSize);
        HPDF_Page_SetGrayFill(page, 0.0f);
        ShowTextAt(page, columns.listX + kFormMapCellPadding, baseline,
                   PaperText(std::to_string(i + 1)));
        for (std::size_t f = 0; f < forms.size(); ++f) {
            ShowTextAt(page, columns.formX[f] + kFormMapCellPadding, baseline,
                       PaperText(std::to_string(numbers[f][i])));
        }
        ShowTextAt(page, columns.typeX + kFormMapCellPadding, baseline,
                   PaperText(question.answerType));
        TakeLibraryError();
        const double room = row.top - row.bottom - 2 * kFormMapRowPadding;
        // The height test also keeps the division below from dividing by zero.
        if (heights[i] > 0.0 && !question.answerImagePath.empty()) {
            // A row cut to a page's room draws its image smaller, keeping its aspect.
            const double shrink = std::min(1.0, room / heights[i]);
            if (HPDF_Image image = images->Load(question.answerImagePath)) {
                // The library places an image by its lower left corner, so the drawn height is
                // subtracted to hang it from the row's top. With room 300 and height 400, shrink
                // is 0.75 for both sides.
                HPDF_Page_DrawImage(page, image,
                                    static_cast<HPDF_REAL>(columns.answerX + kFormMapCellPadding),
                                    static_cast<HPDF_REAL>(row.top - kFormMapRowPadding -
                                                           heights[i] * shrink),
                                    static_cast<HPDF_REAL>(kAnswerWidth * shrink),
                                    static_cast<HPDF_REAL>(heights[i] * shrink));
                TakeLibraryError();
            }
            // Only a failed Load lengthens failedImages, and the new entries get this question's
            // number: growing from 2 to 3 at question 7 appends a 7. With sharing, a path that
            // failed before adds nothing.
            failedImageQuestions.resize(failedImages.size(), static_cast<int>(i + 1));
        }
        StrokeLine(page, columns.listX, row.bottom, columns.right, row.bottom);
        TakeLibraryError();
    }
}

} // namespace quorvane
