#pragma once

// Where a table's cells go on landscape pages: column widths, wrapped texts, row heights and
// page breaks with the header row repeated. Plain arithmetic in PDF points (origin at the lower
// left), measured through a function the drawing side gives; nothing here draws.

#include "blueprint/TableGrid.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The width of a UTF-8 text drawn at 1 point in the face's font.
using TextMeasure = std::function<double(std::string_view text, CellFace face)>;

struct TableStyle {
    double fontSize = 9.0;
    double lineHeight = 12.0;     // baseline to baseline
    double padding = 4.0;         // inside every cell, on each side
    double minRowHeight = 20.0;   // a row of one line is this high
    double maxImageHeight = 60.0; // an answer image is scaled down to at most this height
    double captionHeight = 20.0;  // room above the header for the table's caption
};

// The page area the table fills: from left to right, from a top down to bottom.
struct TableArea {
    double left = 0;
    double right = 0;
    double firstTop = 0; // on the page where the table starts (below what stands before it)
    double top = 0;      // on every page after it
    double bottom = 0;
};

struct ImageBox {
    double x = 0, y = 0; // lower left corner
    double width = 0, height = 0;
};

// One line of a cell's text: its baseline's start and the font to draw it in.
struct PlacedText {
    double x = 0, y = 0;
    std::string text;
    CellFace face = CellFace::Text;
};

// One row, or a piece of a row too tall for a page, at its place.
struct PlacedRow {
    int row = -1; // index into the grid's rows; -1: the header row
    double top = 0;
    double height = 0;
    std::vector<std::vector<std::string>> lines; // per column, the lines of this piece
    std::optional<ImageBox> image;               // the answer image, in its piece
    std::vector<PlacedText> texts;               // every line of the piece, placed
};

struct TablePage {
    std::optional<double> captionBaseline; // where the caption goes, on its page
    std::vector<PlacedRow> rows;           // the header row first
};

struct TableLayout {
    std::vector<double> columnLeft;
    std::vector<double> columnWidth;
    // pages[0] is the page the table starts on; it is empty when not even the caption, the
    // header and the first row fit below firstTop, and the table starts on pages[1].
    std::vector<TablePage> pages;
    double endY = 0; // the lower edge of the last row, on the last page
};

// The widths of the columns across the area: each column as wide as its widest text on one
// line plus padding, within its minimum and maximum; the flexible columns take what is left
// over, and when the columns are too wide together, the flexible ones give way first, down to
// their minimum, then all the others alike.
std::vector<double> ColumnWidths(const TableGrid& grid, const TableStyle& style, double areaWidth,
                                 const TextMeasure& measure);

// The lines of text in a column of width (padding excluded): broken at spaces where a word
// fits, inside a word where it does not, and at line breaks. Every character of the text is
// on one of the lines; an empty text gives no line.
std::vector<std::string> WrapText(std::string_view text, double width, double fontSize,
                                  CellFace face, const TextMeasure& measure);

// The whole table, from area.firstTop down and over as many pages as it needs.
TableLayout LayOutTable(const TableGrid& grid, const TableStyle& style, const TableArea& area,
                        const TextMeasure& measure);

} // namespace quorvane
