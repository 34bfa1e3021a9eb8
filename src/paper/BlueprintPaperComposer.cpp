/*
 * Writes a blueprint, its table and its summary, as a PDF file. WriteBlueprintPdf runs the steps
 * in a fixed order: open a document with its fonts, lay out the pages, draw them, save. The layout
 * measures its texts with the document's own embedded fonts, which is why opening comes first and
 * why the drawn texts match the widths planned for them. Page count, failed images and the reason
 * for a failure are gathered in one result that the document object fills by reference.
 */
#include "paper/BlueprintPaperComposer.h"

#include "blueprint/BlueprintPages.h"
#include "images/DocumentFile.h"
#include "images/PaperImages.h"
#include "layout/PaperStyle.h"
#include "paper/ExamPaperComposer.h"
#include "paper/PageDrawing.h"
#include "pdf/FileReplacement.h"
#include "pdf/LibraryErrors.h"
#include "json/CodePage949.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvane {

namespace {

constexpr HPDF_UINT kCompressionMode = HPDF_COMP_ALL;
constexpr double kGridLineWidth = 0.5;
constexpr float kGridGray = 0.35f;
// Red, green and blue of the band behind header rows; total rows get the lighter gray below.
constexpr float kHeaderFill[] = {0.85f, 0.89f, 0.95f};
constexpr float kTotalFillGray = 0.94f;
constexpr float kTextGray = 0.0f;
constexpr char kPageNumberFormat[] = "- %d -";
constexpr double kHeadingGap = 12.0; // between the heading and the subtitle beside it
constexpr double kEmUnits = 1000.0;  // the font's widths are in thousandths of the size

// For the document information alone, which the library reads through the CP949 encoder; page
// texts are passed on as UTF-8.
std::string Cp949(const std::string& utf8) {
    return EncodeCp949(DecodeUtf8(utf8));
}

// One blueprint document: its fonts, images and errors.
class BlueprintDocument {
public:
    // Keeps a reference, so the result must outlive this object.
    explicit BlueprintDocument(BlueprintPdfResult& result) : result(result) {}

    // Must return true before Measure, Draw or Save is used. On false, result.failure is filled if
    // the embedding gave a reason; for other causes it stays empty and the caller supplies a
    // message.
    bool Open(const PaperFontFiles& files) {
        // The callback gets this pointer back, so the object must not move while the document
        // lives.
        document.reset(HPDF_New(&BlueprintDocument::ReportError, this));
        if (!document) {
            errors.TakePending(nullptr);
            return false;
        }
        HPDF_SetCompressionMode(document.get(), kCompressionMode);
        // Registers the encodings by name; Draw relies on this when it makes the Korean encoder
        // current for the title and subject.
        HPDF_UseKREncodings(document.get());
        if (errors.TakePending(document.get())) {
            return false;
        }
        std::string problem;
        if (!fonts.Embed(document.get(), files, errors, problem)) {
            result.failure = problem;
            return false;
        }
        // Looked up once and kept, since the layout measures many texts and the drawing uses the
        // same two fonts.
        textFont = Font(PaperFontRole::Title);
        markFont = Font(PaperFontRole::Mark);
        // Created last because it works on the open document. It is given the result's list of
        // failed images, so the caller can learn of them.
        images = std::make_unique<PaperImages>(document.get(), ImageLoader::Library, true, errors,
                                               result.failedImages);
        return textFont != nullptr && markFont != nullptr;
    }

    // The width of a UTF-8 text at 1 point.
    double Measure(std::string_view text, CellFace face) const {
        // The choice of font must agree with the one in DrawTable, or texts would be placed by the
        // widths of another font. A sum of 2400 gives 2.4, which the caller multiplies by the
        // size: 24 points at size 10.
        HPDF_Font font = face == CellFace::Marks ? markFont : textFont;
        const HPDF_TextWidth width =
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                static_cast<HPDF_UINT>(text.size()));
        return static_cast<double>(width.width) / kEmUnits;
    }

    void Draw(const BlueprintPageSet& set, const BlueprintPdfRequest& request) {
        const int pageCount = static_cast<int>(set.pages.size());
        const BlueprintSheet sheet = BlueprintSheetOf(request.sheet);
        for (int p = 0; p < pageCount; ++p) {
            HPDF_Page page = HPDF_AddPage(document.get());
            // A page that cannot be added is left out and the next one is tried. result.pageCount
            // counts the pages really added, while the printed number follows the position in the
            // layout.
            if (errors.TakePending(document.get()) || page == nullptr) {
                continue;
            }
            ++result.pageCount;
            HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(sheet.width));
            HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(sheet.height));
            // On A4 nothing is written, so its pages stay those of the layout itself.
            if (!sheet.IsLayoutPage()) {
                // Comes before any drawing on the page, so everything below can keep using layout
                // coordinates. A point (x, y) lands at (x * scale, y * scale + lift): with scale
                // 0.9 and lift 20, (100, 700) goes to (90, 650).
                HPDF_Page_Concat(page, static_cast<HPDF_REAL>(sheet.scale), 0, 0,
                                 static_cast<HPDF_REAL>(sheet.scale), 0,
                                 static_cast<HPDF_REAL>(sheet.lift));
            }
            if (p == 0) {
                DrawTitle(page, request);
            }
            for (const PageTable& table : set.pages[static_cast<std::size_t>(p)].tables) {
                DrawTable(page, table, set.style);
            }
            DrawPageNumber(page, p + 1);
            // Clears what the page's drawing left pending, so that an error here is not taken for
            // a failure to add the next page.
            errors.TakePending(document.get());
        }
        // Written before the Korean encoder becomes current below, so the creator is not converted
        // by it.
        HPDF_SetInfoAttr(document.get(), HPDF_INFO_CREATOR, request.creator.c_str());
        // With the Korean encoding current, the library writes these as UTF-16 text strings.
        HPDF_SetCurrentEncoder(document.get(), kKoreanEncoding);
        HPDF_SetInfoAttr(document.get(), HPDF_INFO_TITLE, Cp949(request.title).c_str());
        HPDF_SetInfoAttr(document.get(), HPDF_INFO_SUBJECT, Cp949(kBlueprintName).c_str());
        errors.TakePending(document.get());
    }

    // ReplaceFile supplies an open descriptor and the lambda writes the document to it. False
    // means the file was not replaced, with the reason in result.failure.
    bool Save(const std::string& path) {
        std::string reason;
        const FileReplacementResult replaced = ReplaceFile(path, [&](int descriptor) {
            return WriteDocumentFile(document.get(), descriptor, errors, reason);
        });
        if (replaced == FileReplacementResult::Replaced) {
            return true;
        }
        // A failed write has its own reason from the lambda; for other outcomes the cause is read
        // from errno, so no call that may change errno should come between ReplaceFile and this
        // line.
        result.failure =
            replaced == FileReplacementResult::WriteFailed ? reason : std::strerror(errno);
        return false;
    }

private:
    // Called by the library in the middle of a failing call. It records the error and returns; the
    // code after that call decides what to do once it takes the pending error.
    static void ReportError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
        static_cast<BlueprintDocument*>(userData)->errors.Report(errorNo, detailNo);
    }

    // Null when the lookup fails, which makes Open fail. An error while finishing the font is
    // cleared but does not reject it.
    HPDF_Font Font(PaperFontRole role) {
        HPDF_Font font = HPDF_GetFont(document.get(), fonts.FontName(role), fonts.Encoding(role));
        if (errors.TakePending(document.get())) {
            return nullptr;
        }
        fonts.FinishFont(font);
        errors.TakePending(document.get());
        return font;
    }

    // Sets font and size but no colour: the caller sets the fill first, or the text takes the
    // colour of whatever was filled last.
    void Text(HPDF_Page page, HPDF_Font font, double size, double x, double y,
              const std::string& text) {
        if (text.empty()) {
            return;
        }
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
        ShowTextAt(page, x, y, text);
    }

    void DrawTitle(HPDF_Page page, const BlueprintPdfRequest& request) {
        HPDF_Page_SetGrayFill(page, kTextGray);
        Text(page, textFont, kBlueprintTitleFontSize, kBlueprintTableLeft, kBlueprintTitleY,
             request.title);
        Text(page, textFont, kBlueprintHeadingFontSize, kBlueprintTableLeft, kBlueprintHeadingY,
             kBlueprintName);
        // The subtitle shares the heading's baseline and starts after its measured width. If the
        // name measures 4 at 1 point and the heading size is 12, it begins 4 * 12 + 12 = 60 points
        // right of the table's left edge.
        const double headingWidth =
            Measure(kBlueprintName, CellFace::Text) * kBlueprintHeadingFontSize;
        Text(page, textFont, kBlueprintHeadingFontSize,
             kBlueprintTableLeft + headingWidth + kHeadingGap, kBlueprintHeadingY,
             request.subtitle);
    }

    void DrawPageNumber(HPDF_Page page, int number) {
        // Ample room: the longest int takes 11 characters, which makes 15 with the dashes and
        // spaces, plus the end mark.
        char text[32];
        std::snprintf(text, sizeof text, kPageNumberFormat, number);
        // Centred on the layout's page width, not the sheet's, because the page's scaling applies
        // to it too. A width of 20 on a page 595 wide starts at 287.5.
        const double width = Measure(text, CellFace::Text) * kBlueprintPageNumberFontSize;
        HPDF_Page_SetGrayFill(page, kTextGray);
        Text(page, textFont, kBlueprintPageNumberFontSize, (kBlueprintPageWidth - width) / 2,
             kBlueprintPageNumberY, text);
    }

    // Draws the part of a table that falls on this page. Bands come first, then images and texts,
    // and the grid last, so no band covers a text or a line. table.grid must not be null, and a
    // part with a caption or rows needs at least one column.
    void DrawTable(HPDF_Page page, const PageTable& table, const TableStyle& style) {
        const TableGrid& grid = *table.grid;
        if (table.part.captionBaseline) {
            HPDF_Page_SetGrayFill(page, kTextGray);
            Text(page, textFont, kBlueprintHeadingFontSize, table.columnLeft.front(),
                 *table.part.captionBaseline, grid.caption);
        }
        // A part can hold a caption and no rows. Leaving here also keeps front() and back() on the
        // rows below from being called on an empty list.
        if (table.part.rows.empty()) {
            return;
        }
        const double left = table.columnLeft.front();
        // The last column's left edge plus its width: with columns at 50 and 150, the last 80
        // wide, the table ends at 230.
        const double right = table.columnLeft.back() + table.columnWidth.back();
        for (const PlacedRow& row : table.part.rows) {
            // A negative index marks a header row, which has no entry in grid.rows. The header
            // test has to come first, since a negative value cast to an index would point far
            // outside the list.
            const bool header = row.row < 0;
            const bool total = !header && grid.rows[static_cast<std::size_t>(row.row)].total;
            if (header || total) {
                if (header) {
                    HPDF_Page_SetRGBFill(page, kHeaderFill[0], kHeaderFill[1], kHeaderFill[2]);
                } else {
                    HPDF_Page_SetGrayFill(page, kTotalFillGray);
                }
                // row.top is the upper edge and the library wants the lower left corner: a row
                // with top 700 and height 20 gives y = 680.
                HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(left),
                                    static_cast<HPDF_REAL>(row.top - row.height),
                                    static_cast<HPDF_REAL>(right - left),
                                    static_cast<HPDF_REAL>(row.height));
                HPDF_Page_Fill(page);
            }
            // The row's index is used here without a header test, so the layout may set an image
            // on body rows only.
            if (row.image) {
                const std::string& path = grid.rows[static_cast<std::size_t>(row.row)].imagePath;
                // An image that does not load leaves its place empty; the row's texts and lines
                // are still drawn.
                if (HPDF_Image image = images->Load(path)) {
                    HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(row.image->x),
                                        static_cast<HPDF_REAL>(row.image->y),
                                        static_cast<HPDF_REAL>(row.image->width),
                                        static_cast<HPDF_REAL>(row.image->height));
                }
            }
            // Set again for every row, because the band above may have changed the fill colour
            // that the texts use.
            HPDF_Page_SetGrayFill(page, kTextGray);
            for (const PlacedText& text : row.texts) {
                Text(page, text.face == CellFace::Marks ? markFont : textFont, style.fontSize,
                     text.x, text.y, text.text);
            }
        }
        // The rules: a line above and below every row, one at each column edge.
        HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(kGridLineWidth));
        HPDF_Page_SetGrayStroke(page, kGridGray);
        const double top = table.part.rows.front().top;
        // Assumes the rows are listed from top to bottom, so the last one's lower edge ends the
        // vertical lines.
        const double bottom = table.part.rows.back().top - table.part.rows.back().height;
        StrokeLine(page, left, top, right, top);
        // Just the lower edges, since a row's lower line doubles as the upper line of the row
        // beneath it; the first row's upper line is drawn above.
        for (const PlacedRow& row : table.part.rows) {
            StrokeLine(page, left, row.top - row.height, right, row.top - row.height);
        }
        for (std::size_t c = 0; c < table.columnLeft.size(); ++c) {
            StrokeLine(page, table.columnLeft[c], top, table.columnLeft[c], bottom);
        }
        // The loop covers the left edges of the columns, so the table's right side needs a line of
        // its own.
        StrokeLine(page, right, top, right, bottom);
        errors.TakePending(document.get());
    }

    BlueprintPdfResult& result;
    DocumentHandle document;
    LibraryErrorLog errors;
    PaperFonts fonts;
    // Both belong to the document and are valid as long as it is held; they stay null until Open
    // has found them.
    HPDF_Font textFont = nullptr;
    HPDF_Font markFont = nullptr;
    // Declared after document and so destroyed before it, as it works on that document's handle.
    std::unique_ptr<PaperImages> images;
};

} // namespace

// request.table and request.summary must not be null. The result is returned on failure too, with
// written still as the result began if the document could not be opened.
BlueprintPdfResult WriteBlueprintPdf(const BlueprintPdfRequest& request) {
    BlueprintPdfResult result;
    BlueprintDocument document(result);
    if (!document.Open(request.fonts)) {
        if (result.failure.empty()) {
            result.failure = "the PDF library cannot start the document";
        }
        return result;
    }
    // The lambda refers to document and is used while the pages are laid out, so document must
    // stay open during this call.
    const BlueprintPageSet pages = LayOutBlueprintPages(
        *request.table, *request.summary,
        [&document](std::string_view text, CellFace face) { return document.Measure(text, face); });
    document.Draw(pages, request);
    // Errors met while drawing do not prevent the save: written says whether the file was
    // replaced, not whether every image or page made it in. For that, look at failedImages and
    // pageCount.
    result.written = document.Save(request.path);
    return result;
}

} // namespace quorvane
