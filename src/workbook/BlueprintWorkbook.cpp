#include "workbook/BlueprintWorkbook.h"

#include "fs/RegularFile.h"
#include "workbook/PngSize.h"
#include "workbook/WorkbookSizes.h"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvane {

namespace {

// The spreadsheet's paper codes.
constexpr std::uint8_t kPaperLetter = 1;
constexpr std::uint8_t kPaperA3 = 8;
constexpr std::uint8_t kPaperA4 = 9;
constexpr std::uint8_t kPaperB4 = 12; // B4 (JIS), 257 x 364 mm
constexpr double kTitleFontSize = 14;
constexpr double kTitleRowHeight = 24;
constexpr std::uint32_t kHeaderColour = 0xD9E2F3;
constexpr std::uint32_t kTotalColour = 0xF2F2F2;
// Room between an answer image and its cell's edges, in pixels.
constexpr double kImagePaddingPixels = 4;
// An answer image file larger than this is not read.
constexpr std::uint64_t kMaxImageBytes = 64u << 20;
// Rows of the table sheet: the title, the header, then one per question.
constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kHeaderRow = 1;
constexpr lxw_row_t kFirstBodyRow = 2;

struct Formats {
    lxw_format* title = nullptr;
    lxw_format* caption = nullptr;
    lxw_format* header = nullptr;
    lxw_format* left = nullptr;    // a body cell whose text starts left
    lxw_format* centred = nullptr; // a body cell whose value is centred
    lxw_format* total = nullptr;   // a totals row's cell
};

lxw_format* CellFormat(lxw_workbook* book, std::uint8_t align) {
    lxw_format* format = workbook_add_format(book);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_align(format, align);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(format);
    return format;
}

Formats MakeFormats(lxw_workbook* book) {
    Formats formats;
    formats.title = workbook_add_format(book);
    format_set_bold(formats.title);
    format_set_font_size(formats.title, kTitleFontSize);
    format_set_align(formats.title, LXW_ALIGN_VERTICAL_CENTER);
    formats.caption = workbook_add_format(book);
    format_set_bold(formats.caption);
    formats.header = CellFormat(book, LXW_ALIGN_CENTER);
    format_set_bold(formats.header);
    format_set_bg_color(formats.header, kHeaderColour);
    formats.left = CellFormat(book, LXW_ALIGN_LEFT);
    formats.centred = CellFormat(book, LXW_ALIGN_CENTER);
    formats.total = CellFormat(book, LXW_ALIGN_CENTER);
    format_set_bold(formats.total);
    format_set_bg_color(formats.total, kTotalColour);
    return formats;
}

// Each column as wide as its widest text, within the limits; the image column fixed.
std::vector<double> ColumnChars(const std::vector<const TableGrid*>& grids) {
    std::vector<double> widths;
    for (const TableGrid* grid : grids) {
        widths.resize(std::max(widths.size(), grid->columns.size()), kMinColumnChars);
        for (std::size_t c = 0; c < grid->columns.size(); ++c) {
            const GridColumn& column = grid->columns[c];
            double chars = TextChars(column.header);
            for (const GridRow& row : grid->rows) {
                if (c < row.cells.size()) {
                    chars = std::max(chars, TextChars(row.cells[c]));
                }
            }
            chars = column.image
                        ? kImageColumnChars
                        : std::clamp(chars + kColumnPaddingChars, kMinColumnChars, kMaxColumnChars);
            widths[c] = std::max(widths[c], chars);
        }
    }
    return widths;
}

void SetColumns(lxw_worksheet* sheet, const std::vector<double>& chars) {
    for (std::size_t c = 0; c < chars.size(); ++c) {
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), chars[c],
                             nullptr);
    }
}

std::uint8_t PaperCode(PageSize size) {
    switch (size) {
    case PageSize::B4:
        return kPaperB4;
    case PageSize::A3:
        return kPaperA3;
    case PageSize::Letter:
        return kPaperLetter;
    case PageSize::A4:
        break;
    }
    return kPaperA4;
}

void PrintLandscape(lxw_worksheet* sheet, PageSize size) {
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, PaperCode(size));
    worksheet_fit_to_pages(sheet, 1, 0); // as wide as one page, as long as it takes
}

// A cell's value: a number in a numeric column when the whole text is one, else the text.
void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text,
               bool numeric, lxw_format* format) {
    if (numeric && !text.empty()) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() + text.size()) {
            worksheet_write_number(sheet, row, col, value, format);
            return;
        }
    }
    if (text.empty()) {
        worksheet_write_blank(sheet, row, col, format);
    } else {
        worksheet_write_string(sheet, row, col, text.c_str(), format);
    }
}

// The header row and the rows of a grid from firstRow down; the row after the last.
// rowPoints, when given, gets the height given to each body row for its texts.
lxw_row_t WriteGrid(lxw_worksheet* sheet, const TableGrid& grid, const std::vector<double>& chars,
                    const Formats& formats, lxw_row_t firstRow,
                    std::vector<double>* rowPoints = nullptr) {
    double headerLines = 1;
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        worksheet_write_string(sheet, firstRow, static_cast<lxw_col_t>(c),
                               grid.columns[c].header.c_str(), formats.header);
        headerLines = std::max<double>(headerLines, WrappedLines(grid.columns[c].header, chars[c]));
    }
    worksheet_set_row(sheet, firstRow, headerLines * kLineHeightPoints, nullptr);
    lxw_row_t at = firstRow + 1;
    for (const GridRow& row : grid.rows) {
        int lines = 1;
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            const GridColumn& column = grid.columns[c];
            const std::string& text = c < row.cells.size() ? row.cells[c] : std::string();
            lxw_format* format = row.total        ? formats.total
                                 : column.centred ? formats.centred
                                                  : formats.left;
            WriteCell(sheet, at, static_cast<lxw_col_t>(c), text, column.numeric, format);
            if (!column.image) {
                lines = std::max(lines, WrappedLines(text, chars[c]));
            }
        }
        worksheet_set_row(sheet, at, lines * kLineHeightPoints, nullptr);
        if (rowPoints != nullptr) {
            rowPoints->push_back(lines * kLineHeightPoints);
        }
        ++at;
    }
    return at;
}

// Puts each row's answer image in its cell, scaled to the cell's width (at most
// kMaxImageHeightPoints high) and centred in it, and makes the row high enough for it.
// textPoints: each row's height for its texts, which the image may only add to.
void PlaceImages(lxw_worksheet* sheet, const TableGrid& grid, const std::vector<double>& chars,
                 const std::vector<double>& textPoints, std::vector<std::string>& keptBytes,
                 WorkbookResult& result) {
    std::size_t imageColumn = grid.columns.size();
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        if (grid.columns[c].image) {
            imageColumn = c;
        }
    }
    if (imageColumn == grid.columns.size()) {
        return;
    }
    const double cellPixels = ColumnPixels(chars[imageColumn]);
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        const GridRow& row = grid.rows[r];
        if (row.imagePath.empty() || row.imageAspect <= 0) {
            continue;
        }
        std::optional<RegularFileBytes> file = ReadRegularFile(row.imagePath, kMaxImageBytes);
        const std::optional<PngSize> size =
            file ? ReadPngSize(file->bytes) : std::optional<PngSize>();
        if (!size) {
            result.failedImages.push_back(row.imagePath);
            continue;
        }
        double width = cellPixels - 2 * kImagePaddingPixels;
        double height = width * row.imageAspect;
        const double maxHeight = kMaxImageHeightPoints * kPixelsPerPoint;
        if (height > maxHeight) {
            height = maxHeight;
            width = height / row.imageAspect;
        }
        const double rowPoints =
            std::max({kLineHeightPoints, r < textPoints.size() ? textPoints[r] : 0.0,
                      (height + 2 * kImagePaddingPixels) / kPixelsPerPoint});
        const lxw_row_t at = kFirstBodyRow + static_cast<lxw_row_t>(r);
        worksheet_set_row(sheet, at, rowPoints, nullptr);

        keptBytes.push_back(std::move(file->bytes));
        const std::string& bytes = keptBytes.back();
        lxw_image_options options{};
        // The sheet draws a PNG at its own resolution, 96 dots per inch being one pixel each.
        options.x_scale = width / (size->width * 96.0 / size->xDpi);
        options.y_scale = height / (size->height * 96.0 / size->yDpi);
        options.x_offset = static_cast<std::int32_t>((cellPixels - width) / 2);
        options.y_offset = static_cast<std::int32_t>((rowPoints * kPixelsPerPoint - height) / 2);
        options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        const lxw_error error = worksheet_insert_image_buffer_opt(
            sheet, at, static_cast<lxw_col_t>(imageColumn),
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &options);
        if (error != LXW_NO_ERROR) {
            result.failedImages.push_back(row.imagePath);
        }
    }
}

void WriteTitle(lxw_worksheet* sheet, const std::string& title, std::size_t columns,
                const Formats& formats) {
    const auto last = static_cast<lxw_col_t>(std::max<std::size_t>(columns, 1) - 1);
    if (last > 0) {
        worksheet_merge_range(sheet, kTitleRow, 0, kTitleRow, last, title.c_str(), formats.title);
    } else {
        worksheet_write_string(sheet, kTitleRow, 0, title.c_str(), formats.title);
    }
    worksheet_set_row(sheet, kTitleRow, kTitleRowHeight, nullptr);
}

// A new empty file beside path that no other run can have, created with the mode a new file
// gets; its name, or empty when none could be made (errno tells why).
std::string NewFileBeside(const std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            path + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
        const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

bool SyncFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = fsync(descriptor) == 0;
    return close(descriptor) == 0 && synced;
}

} // namespace

WorkbookResult WriteBlueprintWorkbook(const std::string& path, const std::string& title,
                                      const TableGrid& table, const std::vector<TableGrid>& summary,
                                      PageSize pageSize) {
    WorkbookResult result;
    const std::string temporary = NewFileBeside(path);
    if (temporary.empty()) {
        result.failure = std::strerror(errno);
        return result;
    }
    lxw_workbook* book = workbook_new(temporary.c_str());
    if (book == nullptr) {
        unlink(temporary.c_str());
        result.failure = "the workbook library cannot start a workbook";
        return result;
    }
    const Formats formats = MakeFormats(book);
    std::vector<std::string> keptBytes; // the images' bytes, until the workbook is closed

    lxw_worksheet* sheet = workbook_add_worksheet(book, kBlueprintName);
    const std::vector<double> chars = ColumnChars({&table});
    SetColumns(sheet, chars);
    WriteTitle(sheet, title, table.columns.size(), formats);
    std::vector<double> textPoints;
    WriteGrid(sheet, table, chars, formats, kHeaderRow, &textPoints);
    PlaceImages(sheet, table, chars, textPoints, keptBytes, result);
    PrintLandscape(sheet, pageSize);
    worksheet_repeat_rows(sheet, kHeaderRow, kHeaderRow);
    worksheet_freeze_panes(sheet, kFirstBodyRow, 0);

    lxw_worksheet* summarySheet = workbook_add_worksheet(book, kSummaryName);
    std::vector<const TableGrid*> summaryGrids;
    std::size_t summaryColumns = 0;
    for (const TableGrid& grid : summary) {
        summaryGrids.push_back(&grid);
        summaryColumns = std::max(summaryColumns, grid.columns.size());
    }
    const std::vector<double> summaryChars = ColumnChars(summaryGrids);
    SetColumns(summarySheet, summaryChars);
    WriteTitle(summarySheet, title, summaryColumns, formats);
    lxw_row_t at = kHeaderRow + 1; // a blank row under the title
    for (const TableGrid& grid : summary) {
        worksheet_write_string(summarySheet, at, 0, grid.caption.c_str(), formats.caption);
        at = WriteGrid(summarySheet, grid, summaryChars, formats, at + 1) + 1;
    }
    PrintLandscape(summarySheet, pageSize);

    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        unlink(temporary.c_str());
        result.failure = lxw_strerror(closed);
        return result;
    }
    if (!SyncFile(temporary) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        result.failure = std::strerror(errno);
        unlink(temporary.c_str());
        return result;
    }
    result.written = true;
    return result;
}

} // namespace quorvane
