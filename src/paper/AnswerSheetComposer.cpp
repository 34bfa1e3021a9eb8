/*
 * Turns a sheet that is already laid out into PDF pages through libHaru: it creates the document,
 * adds a page for each sheet page, draws the shapes and texts at their given coordinates and saves
 * the result. OpenDocument has to succeed first, since the other steps do nothing without a
 * document. The library reports errors through a callback into the shared error log, and the
 * drawing code empties that log at chosen points, so a failed call costs a detail and not the
 * whole sheet. Fonts are looked up by role whenever a text is drawn.
 */
#include "paper/AnswerSheetComposer.h"

#include "paper/AnswerSheetStyle.h"
#include "paper/DocumentSave.h"
#include "paper/PageDrawing.h"
#include "layout/TitleBlockLayout.h"
#include "sheet/QrSymbol.h"

namespace quorvane {

namespace {

HPDF_REAL Real(double value) {
    return static_cast<HPDF_REAL>(value);
}

// The width of a text in points at that size, from the font's metrics.
double TextWidth(HPDF_Font font, const std::string& text, float size) {
    // The library gives the width in thousandths of the font size: a sum of 2500 at size 10 is
    // 2500 * 10 / 1000 = 25 points.
    const HPDF_TextWidth width = HPDF_Font_TextWidth(
        font, reinterpret_cast<const HPDF_BYTE*>(text.data()), static_cast<HPDF_UINT>(text.size()));
    return static_cast<double>(width.width) * size / 1000.0;
}

// What a text's role decides about its look; position, alignment and the width limit come from the
// SheetText itself.
struct TextStyle {
    PaperFontRole font;
    float size;
    float gray;
};

TextStyle StyleOf(SheetTextRole role) {
    switch (role) {
    case SheetTextRole::Title:
        return {PaperFontRole::Title, kSheetTitleSize, kSheetTextGray};
    case SheetTextRole::Subtitle:
        return {PaperFontRole::Title, kSheetSubtitleSize, kSubtitleGray};
    case SheetTextRole::Label:
        return {PaperFontRole::Title, kSheetLabelSize, kSheetTextGray};
    case SheetTextRole::Number:
        return {PaperFontRole::Mark, kSheetNumberSize, kSheetTextGray};
    case SheetTextRole::Small:
        // Leaves the switch for the return below, which also serves a value outside the listed
        // roles, so the function returns a style on every path.
        break;
    }
    return {PaperFontRole::Title, kSheetSmallSize, kSheetSmallGray};
}

std::string IdFieldNumeral(const SheetIdBubble& bubble) {
    return std::to_string(bubble.value);
}

} // namespace

// A second call while a document is held returns true at once and ignores fontFiles; pages already
// drawn stay.
bool AnswerSheetComposer::OpenDocument(const PaperFontFiles& fontFiles) {
    if (document) {
        return true;
    }
    openProblem.clear();
    fonts = PaperFonts{};
    // The library keeps this pointer for its callback, so the composer must stay at one address
    // while the document lives; the deleted copy operations help to keep that so.
    document.reset(HPDF_New(&AnswerSheetComposer::ReportLibraryError, this));
    if (!document) {
        // There is no document to clear here, hence the null; the log is still emptied so that
        // nothing stays pending for a later attempt.
        errors.TakePending(nullptr);
        return false;
    }
    HPDF_SetCompressionMode(document.get(), HPDF_COMP_ALL);
    // An error from the setup so far skips the embedding, and openProblem then stays empty because
    // no font is to blame.
    bool ready = !TakeLibraryError();
    if (ready) {
        ready = fonts.Embed(document.get(), fontFiles, errors, openProblem);
    }
    // Dropping the half-built document makes the other methods see none and lets OpenDocument be
    // tried again; the font state goes with it because it belongs to that document.
    if (!ready) {
        document.reset();
        fonts = PaperFonts{};
    }
    return ready;
}

// Runs inside a library call. It just notes the error and returns, so control goes back to the
// failing call and then to our code, which finds the error with TakeLibraryError.
void AnswerSheetComposer::ReportLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo,
                                             void* userData) {
    if (userData == nullptr) {
        PrintLibraryError(errorNo, detailNo);
        return;
    }
    static_cast<AnswerSheetComposer*>(userData)->errors.Report(errorNo, detailNo);
}

// True when an error was waiting. Call it after the library calls whose outcome matters, or their
// error is blamed on a later step.
bool AnswerSheetComposer::TakeLibraryError() {
    return errors.TakePending(document.get());
}

// Null when the lookup fails, and callers then leave the text out. Asking again for the same name
// and encoding gives the same font object, so a call per bubble adds nothing to the file.
HPDF_Font AnswerSheetComposer::Font(PaperFontRole role) {
    HPDF_Font font = HPDF_GetFont(document.get(), fonts.FontName(role), fonts.Encoding(role));
    if (TakeLibraryError()) {
        return nullptr;
    }
    fonts.FinishFont(font);
    // Clears an error from finishing the font without rejecting the font, which is still returned.
    TakeLibraryError();
    return font;
}

// Pages are appended, so a second call adds to those already there. The first page that cannot be
// added ends the drawing, and pageCount then tells how many were.
void AnswerSheetComposer::Draw(const AnswerSheet& sheet) {
    if (!document) {
        return;
    }
    for (const SheetPage& sheetPage : sheet.pages) {
        HPDF_Page page = HPDF_AddPage(document.get());
        TakeLibraryError();
        if (page == nullptr) {
            return;
        }
        ++pageCount;
        // The size is set before drawing. Layout coordinates go to the page unchanged, in points
        // from its lower left corner with y growing upwards.
        HPDF_Page_SetWidth(page, Real(sheetPage.width));
        HPDF_Page_SetHeight(page, Real(sheetPage.height));
        DrawPage(page, sheetPage);
        TakeLibraryError();
    }
}

// Later items lie on top of earlier ones: texts come last, so no line or bubble covers them. Each
// helper sets the gray and line width it needs and does not count on what the previous one left.
void AnswerSheetComposer::DrawPage(HPDF_Page page, const SheetPage& sheetPage) {
    DrawMarks(page, sheetPage);
    DrawQr(page, sheetPage.qr);
    DrawLines(page, sheetPage);
    for (const SheetBubble& bubble : sheetPage.bubbles) {
        DrawBubble(page, bubble.x, bubble.y, bubble.r, std::to_string(bubble.choice));
    }
    for (const SheetIdBubble& bubble : sheetPage.idBubbles) {
        DrawBubble(page, bubble.x, bubble.y, bubble.r, IdFieldNumeral(bubble));
    }
    for (const SheetFormBubble& bubble : sheetPage.formBubbles) {
        DrawBubble(page, bubble.x, bubble.y, bubble.r, bubble.form);
    }
    for (const SheetText& text : sheetPage.texts) {
        DrawText(page, text);
    }
}

void AnswerSheetComposer::DrawMarks(HPDF_Page page, const SheetPage& sheetPage) {
    // Set before the first rectangle, because the library refuses a colour change once a path has
    // begun. The squares then form one path, filled by a single call.
    HPDF_Page_SetGrayFill(page, kSheetSolidGray);
    for (const SheetMark& mark : sheetPage.marks) {
        HPDF_Page_Rectangle(page, Real(mark.x), Real(mark.y), Real(mark.size), Real(mark.size));
    }
    HPDF_Page_Fill(page);
}

void AnswerSheetComposer::DrawQr(HPDF_Page page, const SheetQr& qr) {
    // The text is encoded again here, and the result must have as many modules per side as the
    // layout reckoned with; otherwise no symbol is drawn. The test for 0 also protects the
    // division below.
    const QrSymbol symbol = EncodeQrSymbol(qr.text);
    if (symbol.width == 0 || symbol.width != qr.modules) {
        return;
    }
    const double module = qr.size / symbol.width;
    HPDF_Page_SetGrayFill(page, kSheetSolidGray);
    // One rectangle per run of dark modules in a row, overlapping a little upwards so that no
    // hairline of white shows between rows.
    for (int row = 0; row < symbol.width; ++row) {
        // Row 0 is the top row while y grows upwards, so this is the row's lower edge. With size
        // 58 and 29 modules a module is 2 points: row 0 starts at qr.y + 56 and row 28 at qr.y.
        const double y = qr.y + qr.size - (row + 1) * module;
        // The body moves column on, past one light module or a whole dark run. Dark modules 0 to 6
        // become one rectangle 7 modules wide, and the next test is at column 7.
        for (int column = 0; column < symbol.width;) {
            if (!symbol.Dark(column, row)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < symbol.width && symbol.Dark(column, row)) {
                ++column;
            }
            HPDF_Page_Rectangle(page, Real(qr.x + start * module), Real(y),
                                Real((column - start) * module), Real(module));
        }
    }
    HPDF_Page_Fill(page);
}

void AnswerSheetComposer::DrawLines(HPDF_Page page, const SheetPage& sheetPage) {
    // The rules are walked twice, light ones first, so that width and gray are set once per kind
    // and a dark rule crossing a light one lies over it.
    HPDF_Page_SetLineWidth(page, kWritingLineWidth);
    HPDF_Page_SetGrayStroke(page, kWritingLineGray);
    for (const SheetRule& rule : sheetPage.rules) {
        if (rule.light) {
            StrokeLine(page, rule.fromX, rule.fromY, rule.toX, rule.toY);
        }
    }
    HPDF_Page_SetLineWidth(page, kGroupRuleWidth);
    HPDF_Page_SetGrayStroke(page, kGroupRuleGray);
    for (const SheetRule& rule : sheetPage.rules) {
        if (!rule.light) {
            StrokeLine(page, rule.fromX, rule.fromY, rule.toX, rule.toY);
        }
    }
    // These settings hold for the boxes below as well; a change here alters both.
    HPDF_Page_SetLineWidth(page, kSheetFrameWidth);
    HPDF_Page_SetGrayStroke(page, kSheetFrameGray);
    for (const SheetFrame& frame : sheetPage.frames) {
        HPDF_Page_Rectangle(page, Real(frame.x), Real(frame.y), Real(frame.width),
                            Real(frame.height));
        HPDF_Page_Stroke(page);
    }
    for (const SheetBox& box : sheetPage.boxes) {
        HPDF_Page_Rectangle(page, Real(box.x), Real(box.y), Real(box.width), Real(box.height));
        HPDF_Page_Stroke(page);
    }
}

void AnswerSheetComposer::DrawBubble(HPDF_Page page, double x, double y, double r,
                                     const std::string& numeral) {
    // The ring is stroked before the font is looked up, so a bubble without a usable font still
    // appears, just without its numeral.
    HPDF_Page_SetLineWidth(page, kBubbleRingWidth);
    HPDF_Page_SetGrayStroke(page, kBubbleRingGray);
    HPDF_Page_Circle(page, Real(x), Real(y), Real(r));
    HPDF_Page_Stroke(page);
    HPDF_Font font = Font(PaperFontRole::Mark);
    if (font == nullptr) {
        return;
    }
    // A numeral 4 points wide in a bubble at x = 100 starts at 98. With a cap height of 700
    // thousandths at size 7, which is 4.9 points, its baseline lies 2.45 below the centre.
    const double width = TextWidth(font, numeral, kBubbleNumeralSize);
    // Centred on the bubble's centre: half the cap height below it.
    const double capHeight =
        static_cast<double>(HPDF_Font_GetCapHeight(font)) * kBubbleNumeralSize / 1000.0;
    HPDF_Page_SetFontAndSize(page, font, kBubbleNumeralSize);
    HPDF_Page_SetGrayFill(page, kBubbleNumeralGray);
    ShowTextAt(page, x - width / 2, y - capHeight / 2, numeral);
}

void AnswerSheetComposer::DrawText(HPDF_Page page, const SheetText& text) {
    if (text.text.empty()) {
        return;
    }
    const TextStyle style = StyleOf(text.role);
    HPDF_Font font = Font(style.font);
    if (font == nullptr) {
        return;
    }
    float size = style.size;
    double width = TextWidth(font, text.text, size);
    // A maxWidth of 0 or less means no limit. A title of size 18 that measures 200 points with 150
    // allowed becomes 18 * 150 / 200 * 0.999, about 13.49; the width is measured again because the
    // alignment below depends on it.
    if (text.maxWidth > 0.0 && width > text.maxWidth) {
        size = FittedFontSize(size, width, text.maxWidth);
        width = TextWidth(font, text.text, size);
    }
    // text.x is the left edge, the centre or the right edge, as align says. For x = 300 and a
    // width of 80 the text starts at 300, 260 or 220.
    double x = text.x;
    if (text.align == TextAlign::Right) {
        x -= width;
    } else if (text.align == TextAlign::Centre) {
        x -= width / 2;
    }
    HPDF_Page_SetFontAndSize(page, font, size);
    HPDF_Page_SetGrayFill(page, style.gray);
    ShowTextAt(page, x, text.y, text.text);
}

void AnswerSheetComposer::SetDocumentInfo(const std::string& title, const std::string& subject,
                                          const std::string& creator) {
    if (!document) {
        return;
    }
    // Comes before the Korean encoder is made current below, so the plain ASCII creator is not
    // passed through it.
    HPDF_SetInfoAttr(document.get(), HPDF_INFO_CREATOR, creator.c_str());
    // With the Korean encoding current, the library writes these as UTF-16 text strings.
    HPDF_UseKREncodings(document.get());
    // The encoder is found by name, which needs the Korean encodings registered first. From here
    // on the strings are read as CP949, so UTF-8 passed in would come out garbled.
    HPDF_SetCurrentEncoder(document.get(), kKoreanEncoding);
    HPDF_SetInfoAttr(document.get(), HPDF_INFO_TITLE, title.c_str());
    HPDF_SetInfoAttr(document.get(), HPDF_INFO_SUBJECT, subject.c_str());
    TakeLibraryError();
}

// Without a document this returns false and leaves SaveFailure() empty. The document stays held
// after saving, whatever the outcome.
bool AnswerSheetComposer::SaveDocument(const std::string& path) {
    saveFailure.clear();
    if (!document) {
        return false;
    }
    return SaveDocumentReplacing(document.get(), path, errors, saveFailure);
}

} // namespace quorvane
