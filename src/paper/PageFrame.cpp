// The composer's page frame and title block.

#include "paper/ExamPaperComposer.h"

#include "paper/PageDrawing.h"
#include "layout/PaperGeometry.h"
#include "layout/PaperStyle.h"
#include "layout/TitleBlockLayout.h"

#include <array>
#include <cstdio>

namespace quorvane {

namespace {

// The width of a text in points at that size, from the font's metrics.
double TextWidth(HPDF_Font font, const std::string& text, float size) {
    const HPDF_TextWidth width = HPDF_Font_TextWidth(
        font, reinterpret_cast<const HPDF_BYTE*>(text.data()), static_cast<HPDF_UINT>(text.size()));
    // The font's widths are in thousandths of the size.
    return static_cast<double>(width.width) * size / 1000.0;
}

// The title block's size for a text, smaller where the text would run past the rules.
float FittingSize(HPDF_Font font, const std::string& text, float size, double available) {
    return FittedFontSize(size, TextWidth(font, text, size), available);
}

} // namespace

HPDF_Page ExamPaperComposer::AddFramedPage() {
    HPDF_Page page = nullptr;
    if (document) {
        page = HPDF_AddPage(document.get());
        TakeLibraryError();
    }
    const PageLayout& sheet = paper->page;
    if (page != nullptr) {
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(sheet.height));
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(sheet.width));
        // Everything on the page is drawn in the A4 layout's units, scaled to the sheet. An A4
        // page gets no transform, so its content is what it always was.
        if (sheet.scale != 1.0) {
            const auto scale = static_cast<HPDF_REAL>(sheet.scale);
            HPDF_Page_Concat(page, scale, 0, 0, scale, 0, 0);
        }
        TakeLibraryError();
    }
    // Counted also without a page, so that the layout's page numbers stay those of the paper.
    pages.push_back(page);
    ++pageCount;
    if (page == nullptr && document && firstRefusedPage == 0) {
        firstRefusedPage = pageCount;
    }
    if (page == nullptr) {
        return nullptr;
    }

    const bool firstPage = pageCount == 1;
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth));
    StrokeLine(page, kRuleLeft, kBottomRuleY, kRuleRight, kBottomRuleY);
    const PageTops tops = PageTopsOf(*paper, firstPage);
    StrokeLine(page, kRuleLeft, tops.topRuleY, kRuleRight, tops.topRuleY);
    const ColumnGrid& grid = *paper->grid;
    for (int i = 0; i + 1 < grid.count; ++i) {
        const double x = grid.dividers[static_cast<std::size_t>(i)];
        StrokeLine(page, x, tops.dividerTop, x, kDividerBottom);
    }
    TakeLibraryError();

    char number[32];
    std::snprintf(number, sizeof number, kPageNumberFormat, static_cast<unsigned>(pageCount));
    // Where the number starts; the form's label stands left of it.
    double numberX = kPageNumberX;
    if (HPDF_Font font = PaperFont(PaperFontRole::PageNumber)) {
        const std::string text = PaperText(number);
        // As large as the title block's texts; a larger number ends at the rules' right end.
        const float size = kPageNumberFontSize * paper->title.scale;
        if (paper->title.scale != 1.0f) {
            numberX = kRuleRight - TextWidth(font, text, size);
        }
        HPDF_Page_SetFontAndSize(page, font, size);
        HPDF_Page_SetGrayFill(page, kPageNumberGray);
        ShowTextAt(page, numberX, kPageNumberY, text);
        TakeLibraryError();
    }
    if (!formLabel.empty()) {
        DrawPageFormLabel(page, numberX);
    }
    return page;
}

void ExamPaperComposer::SetDocumentInfo(const std::string& title, const std::string& subject,
                                        const std::string& creator) {
    if (!document) {
        return;
    }
    HPDF_SetInfoAttr(document.get(), HPDF_INFO_CREATOR, creator.c_str());
    // With the Korean encoding current, the library writes these as UTF-16 text strings.
    HPDF_SetCurrentEncoder(document.get(), kKoreanEncoding);
    HPDF_SetInfoAttr(document.get(), HPDF_INFO_TITLE, title.c_str());
    HPDF_SetInfoAttr(document.get(), HPDF_INFO_SUBJECT, subject.c_str());
    TakeLibraryError();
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
    // Measured and shown in the font's encoding.
    const std::string titleText = PaperText(title);
    const std::string subtitleText = PaperText(subtitle);
    const TitleBlockPlaces places = TitleBlockPlacesOf(*paper);
    const float scale = paper->title.scale;
    // The form's box takes the right end of the block from the title.
    const double available =
        formLabel.empty() ? kTitleMaxWidth : FormBoxPlaceOf(*paper).titleMaxWidth;
    HPDF_Page_SetFontAndSize(page, font,
                             FittingSize(font, titleText, kTitleFontSize * scale, available));
    HPDF_Page_SetRGBFill(page, kTitleColour.red, kTitleColour.green, kTitleColour.blue);
    ShowTextAt(page, kTitleX, places.titleY, titleText);
    HPDF_Page_SetFontAndSize(page, font,
                             FittingSize(font, subtitleText, kSubtitleFontSize * scale, available));
    HPDF_Page_SetGrayFill(page, kSubtitleGray);
    ShowTextAt(page, kTitleX, places.subtitleY, subtitleText);
    TakeLibraryError();
    if (!paper->label.empty()) {
        DrawPaperLabel(page, font);
    }
    if (paper->nameFields) {
        DrawNameFields(page, font);
    }
    if (!formLabel.empty()) {
        DrawFormBox(page, font);
    }
}

void ExamPaperComposer::DrawFormBox(HPDF_Page page, HPDF_Font font) {
    const std::string text = PaperText(formLabel);
    const FormBoxPlace box = FormBoxPlaceOf(*paper);
    const float size = FittingSize(font, text, box.labelSize, box.width - 2 * kFormBoxGap);
    HPDF_Page_SetGrayStroke(page, 0.0f);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFormBoxLineWidth));
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(box.left), static_cast<HPDF_REAL>(box.bottom),
                        static_cast<HPDF_REAL>(box.width), static_cast<HPDF_REAL>(box.height));
    HPDF_Page_Stroke(page);
    HPDF_Page_SetFontAndSize(page, font, size);
    HPDF_Page_SetGrayFill(page, 0.0f);
    // Centred in the box; the baseline a third of the size below the box's middle.
    const double x = box.left + (box.width - TextWidth(font, text, size)) / 2;
    const double y = box.bottom + box.height / 2 - size / 3;
    ShowTextAt(page, x, y, text);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth));
    TakeLibraryError();
}

void ExamPaperComposer::DrawPageFormLabel(HPDF_Page page, double numberX) {
    HPDF_Font font = PaperFont(PaperFontRole::Title);
    if (font == nullptr) {
        return;
    }
    const std::string text = PaperText(formLabel);
    const double width = TextWidth(font, text, kPageFormLabelFontSize);
    const double x = numberX - kPageFormLabelGap - width;
    HPDF_Page_SetFontAndSize(page, font, kPageFormLabelFontSize);
    HPDF_Page_SetGrayFill(page, 0.0f);
    ShowTextAt(page, x, kPageNumberY, text);
    HPDF_Page_SetGrayStroke(page, 0.0f);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth * 2));
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x - kPageFormBoxPadding),
                        static_cast<HPDF_REAL>(kPageNumberY - kPageFormBoxPadding - 1.0),
                        static_cast<HPDF_REAL>(width + 2 * kPageFormBoxPadding),
                        static_cast<HPDF_REAL>(kPageFormLabelFontSize + kPageFormBoxPadding));
    HPDF_Page_Stroke(page);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kFrameLineWidth));
    TakeLibraryError();
}

void ExamPaperComposer::DrawPaperLabel(HPDF_Page page, HPDF_Font font) {
    HPDF_Page_SetFontAndSize(page, font, kPaperLabelFontSize * paper->title.scale);
    HPDF_Page_SetRGBFill(page, kTitleColour.red, kTitleColour.green, kTitleColour.blue);
    ShowTextAt(page, kTitleX, TitleBlockPlacesOf(*paper).labelY,
               PaperText(std::string(paper->label)));
    TakeLibraryError();
}

void ExamPaperComposer::DrawNameFields(HPDF_Page page, HPDF_Font font) {
    const std::array<std::string, 3> labels = {PaperText(kNameLabel), PaperText(kClassLabel),
                                               PaperText(kNumberLabel)};
    const float size = kNameFieldFontSize * paper->title.scale;
    std::array<double, 3> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = TextWidth(font, labels[i], size);
    }
    const std::array<NameField, 3> fields = LayOutNameFields(widths);
    HPDF_Page_SetFontAndSize(page, font, size);
    HPDF_Page_SetGrayFill(page, kNameFieldGray);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kNameFieldLineWidth));
    const double baseline = TitleBlockPlacesOf(*paper).nameFieldsY;
    const double lineY = baseline - kNameFieldLineDrop;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ShowTextAt(page, fields[i].labelX, baseline, labels[i]);
        StrokeLine(page, fields[i].lineFrom, lineY, fields[i].lineTo, lineY);
    }
    TakeLibraryError();
}

} // namespace quorvane
