#pragma once

#include "pdf/LibraryErrors.h"
#include "pdf/PaperFonts.h"
#include "sheet/AnswerSheet.h"

#include <hpdf.h>

#include <string>

namespace quorvane {

// Draws an answer sheet laid out beforehand (sheet/AnswerSheetLayout.h) into its own PDF
// document, every text in the embedded NanumGothic fonts. It makes no layout decision of its
// own beyond placing a text by its measured width. A library error never stops the sheet: it
// is printed, recorded and cleared, and the next call goes on.
class AnswerSheetComposer {
public:
    AnswerSheetComposer() = default;
    AnswerSheetComposer(const AnswerSheetComposer&) = delete;
    AnswerSheetComposer& operator=(const AnswerSheetComposer&) = delete;

    // Creates the document with both fonts embedded from fontFiles (found by the caller).
    // False, with no document held and OpenProblem() telling why where a font is to blame,
    // when the library cannot create or set it up.
    bool OpenDocument(const PaperFontFiles& fontFiles);
    const std::string& OpenProblem() const { return openProblem; }

    // Adds and draws every page of the sheet; nothing without a document.
    void Draw(const AnswerSheet& sheet);

    // Title and subject (CP949) and creator (ASCII); no dates, so the same sheet gives the same
    // bytes.
    void SetDocumentInfo(const std::string& title, const std::string& subject,
                         const std::string& creator);

    // Writes the document to path, replacing it only once complete; false, with SaveFailure()
    // telling why, when path keeps its old content.
    bool SaveDocument(const std::string& path);
    const std::string& SaveFailure() const { return saveFailure; }

    // Pages added.
    int PageCount() const { return pageCount; }

private:
    static void ReportLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData);
    bool TakeLibraryError();
    HPDF_Font Font(PaperFontRole role);

    void DrawPage(HPDF_Page page, const SheetPage& sheetPage);
    void DrawMarks(HPDF_Page page, const SheetPage& sheetPage);
    void DrawQr(HPDF_Page page, const SheetQr& qr);
    void DrawLines(HPDF_Page page, const SheetPage& sheetPage);
    void DrawBubble(HPDF_Page page, double x, double y, double r, const std::string& numeral);
    void DrawText(HPDF_Page page, const SheetText& text);

    DocumentHandle document;
    LibraryErrorLog errors;
    PaperFonts fonts;
    std::string openProblem;
    std::string saveFailure;
    int pageCount = 0;
};

} // namespace quorvane
