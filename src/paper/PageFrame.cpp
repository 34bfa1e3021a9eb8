// The composer's page frame and title block.

#include "paper/ExamPaperComposer.h"

#include "paper/PageDrawing.h"
#include "paper/PaperGeometry.h"
#include "paper/PaperStyle.h"

#include <cstdio>

namespace quorvane {

HPDF_Page ExamPaperComposer::AddFramedPage() {
    HPDF_Page page = nullptr;
    if (document) {
        page = HPDF_AddPage(document.get());
        TakeLibraryError();
    }
    if (page != nullptr) {
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(kPageHeight));
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(kPageWidth));
        TakeLibraryError();
    }
    // Counted also without a page, so that the layout's page numbers stay those of the paper.
    pages.push_back(page);
    ++pageCount;
    if (page == nullptr) {
        return nullptr;
    }

    const bool firstPage = pageCount == 1;
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth));
    StrokeLine(page, kRuleLeft, kBottomRuleY, kRuleRight, kBottomRuleY);
    const double topRuleY = firstPage ? kFirstPageTopRuleY : kTopRuleY;
    StrokeLine(page, kRuleLeft, topRuleY, kRuleRight, topRuleY);
    StrokeLine(page, kDividerX, firstPage ? kFirstPageDividerTop : kDividerTop, kDividerX,
               kDividerBottom);
    TakeLibraryError();

    char number[32];
    std::snprintf(number, sizeof number, kPageNumberFormat, static_cast<unsigned>(pageCount));
    if (HPDF_Font font = PaperFont(PaperFontRole::PageNumber)) {
        HPDF_Page_SetFontAndSize(page, font, kPageNumberFontSize);
        HPDF_Page_SetGrayFill(page, kPageNumberGray);
        ShowTextAt(page, kPageNumberX, kPageNumberY, PaperText(number));
        TakeLibraryError();
    }
    return page;
}

void ExamPaperComposer::DrawTitleBlock(const std::string& title, const std::string& subtitle) {
    // Drawn after the layout, so the first page is the title's whatever page is current.
    if (pages.empty() || pages.front() == nullptr) {
        return;
    }
    HPDF_Page page = pages.front();
    HPDF_Font font = PaperFont(PaperFontRole::Title);
    if (font == nullptr) {
        return;
    }
    HPDF_Page_SetFontAndSize(page, font, kTitleFontSize);
    HPDF_Page_SetRGBFill(page, kTitleColour.red, kTitleColour.green, kTitleColour.blue);
    ShowTextAt(page, kTitleX, kTitleY, PaperText(title));
    HPDF_Page_SetFontAndSize(page, font, kSubtitleFontSize);
    HPDF_Page_SetGrayFill(page, kSubtitleGray);
    ShowTextAt(page, kTitleX, kSubtitleY, PaperText(subtitle));
    TakeLibraryError();
}

} // namespace quorvane
