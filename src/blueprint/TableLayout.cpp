/*
 * Turns a grid of texts into placed lines, image boxes and rows in PDF points. LayOutTable fixes
 * the column widths first, since all wrapping depends on them, then wraps the header and the rows
 * into RowContent, and last walks the rows from top to bottom through a Placer. The Placer's y is
 * the pen they share: it holds the upper edge of the next row, goes down with each piece placed
 * and returns to area.top in NewPage. Placing reads columnLeft and columnWidth from the layout
 * being built, so both must be filled, and a page opened, before the first Place.
 */
#include "blueprint/TableLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// A line's baseline stands this many font sizes below the middle of its line box: the middle
// of a Hangul syllable then sits on the box's middle.
constexpr double kBaselineBelowMiddleEm = 0.35;

// The bytes of the UTF-8 character starting at text[i] (1 for a stray byte).
std::size_t CharacterLength(std::string_view text, std::size_t i) {
    // Without the cast, a lead byte such as 0xEA would be negative where char is signed and count
    // as one byte. With it, 0xEA, which starts many Hangul syllables, gives 3.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    // A character cut off at the end of the text counts just the bytes that are there, so an index
    // moved on by this length stays within the text.
    return std::min(length, text.size() - i);
}

// measure gives the width at 1 point and the font size scales it: 5.2 becomes 46.8 at 9 points. An
// empty text is 0 without a call to measure.
double Width(std::string_view text, double fontSize, CellFace face, const TextMeasure& measure) {
    return text.empty() ? 0.0 : measure(text, face) * fontSize;
}

// Breaks one word wider than the column between characters; the last piece stays open in
// line so that the next word may follow it.
void BreakWord(std::string_view word, double width, double fontSize, CellFace face,
               const TextMeasure& measure, std::vector<std::string>& lines, std::string& line) {
    std::size_t i = 0;
    while (i < word.size()) {
        const std::size_t length = CharacterLength(word, i);
        const std::string candidate = line + std::string(word.substr(i, length));
        // The first character of a line is taken even when it alone is wider than the column.
        // Without the test for an empty line, such a character would push empty lines forever.
        if (!line.empty() && Width(candidate, fontSize, face, measure) > width) {
            lines.push_back(line);
            line.clear();
            continue; // the same character starts the next line
        }
        line = candidate;
        i += length;
    }
}

// Fills lines greedily: a word joins the open line while the joined text, measured as a whole,
// still fits. Empty words are skipped and the join puts in a single space, so runs of spaces
// shrink to one and spaces at either end are dropped. A paragraph of nothing but spaces gives no
// line.
void WrapParagraph(std::string_view paragraph, double width, double fontSize, CellFace face,
                   const TextMeasure& measure, std::vector<std::string>& lines) {
    std::string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        const std::size_t space = paragraph.find(' ', i);
        const std::size_t end = space == std::string_view::npos ? paragraph.size() : space;
        const std::string_view word = paragraph.substr(i, end - i);
        i = end + 1;
        if (word.empty()) {
            continue;
        }
        const std::string joined =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        if (Width(joined, fontSize, face, measure) <= width) {
            line = joined;
            continue;
        }
        // The open line is closed before the word is tried alone, so BreakWord starts on an empty
        // line instead of filling up the rest of this one.
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        if (Width(word, fontSize, face, measure) <= width) {
            line = std::string(word);
        } else {
            BreakWord(word, width, fontSize, face, measure, lines, line);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
}

// A row's wrapped cells and scaled image, worked out before a page is chosen. Nothing in it
// depends on the page, so a row can be placed whole or in pieces without being wrapped again.
struct RowContent {
    std::vector<std::vector<std::string>> lines; // per column
    std::size_t lineCount = 0;                   // of the column with most lines
    double imageWidth = 0;
    double imageHeight = 0;
};

// The cells come apart from the row so that the header can take the same path: it passes a null
// row, which also rules out an image. Cells missing at the end of a short row count as empty.
RowContent ContentOf(const std::vector<std::string>& cells, const GridRow* row,
                     const TableGrid& grid, const std::vector<double>& widths,
                     const TableStyle& style, const TextMeasure& measure) {
    RowContent content;
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        const std::string& text = c < cells.size() ? cells[c] : std::string();
        const double room = std::max(0.0, widths[c] - 2 * style.padding);
        content.lines.push_back(
            WrapText(text, room, style.fontSize, grid.columns[c].face, measure));
        content.lineCount = std::max(content.lineCount, content.lines.back().size());
        if (row != nullptr && grid.columns[c].image && row->imageAspect > 0 &&
            !row->imagePath.empty()) {
            // The image takes the column's full room first, and both sides shrink together when
            // that is too tall. With a room of 100 and an aspect of 0.8 it would be 80 high; a
            // maximum of 60 makes it 75 wide and 60 high.
            content.imageWidth = room;
            content.imageHeight = room * row->imageAspect;
            if (content.imageHeight > style.maxImageHeight) {
                content.imageHeight = style.maxImageHeight;
                content.imageWidth = style.maxImageHeight / row->imageAspect;
            }
        }
    }
    return content;
}

double TextHeight(std::size_t lines, const TableStyle& style) {
    return static_cast<double>(lines) * style.lineHeight + 2 * style.padding;
}

// Text, image and minimum each set a lower bound, and the largest wins. In the default style three
// lines need 3 × 12 + 2 × 4 = 44, one line needs exactly the minimum of 20, and an image 60 high
// needs 68. A row of empty cells still gets minRowHeight.
double HeightOf(const RowContent& content, const TableStyle& style) {
    double height = std::max(style.minRowHeight, TextHeight(content.lineCount, style));
    if (content.imageHeight > 0) {
        height = std::max(height, content.imageHeight + 2 * style.padding);
    }
    return height;
}

// Appends rows to the layout's last page at the pen y, which LayOutTable also moves itself for the
// caption. It keeps references to all it is given, so those objects must outlive it.
class Placer {
public:
    Placer(const TableGrid& grid, const TableStyle& style, const TableArea& area,
           const TextMeasure& measure, TableLayout& layout)
        : grid(grid), style(style), area(area), measure(measure), layout(layout) {}

    // A piece of a row: its lines [first, first + count) of every column, with the image when
    // withImage.
    void Place(int index, const RowContent& content, std::size_t first, std::size_t count,
               bool withImage, double height) {
        PlacedRow placed;
        placed.row = index;
        placed.top = y;
        placed.height = height;
        const GridRow* row = index >= 0 ? &grid.rows[static_cast<std::size_t>(index)] : nullptr;
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            const std::vector<std::string>& all = content.lines[c];
            // A column that has run out of lines gets an empty range: with 2 lines here and a
            // piece [5, 9), begin and end are both 2. The piece thus keeps one entry per column.
            const std::size_t begin = std::min(first, all.size());
            const std::size_t end = std::min(first + count, all.size());
            placed.lines.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(begin),
                                      all.begin() + static_cast<std::ptrdiff_t>(end));
            PlaceTexts(c, index < 0, placed.lines.back(), height, placed.texts);
            if (withImage && row != nullptr && grid.columns[c].image && content.imageHeight > 0) {
                ImageBox box;
                box.width = content.imageWidth;
                box.height = content.imageHeight;
                box.x = layout.columnLeft[c] + (layout.columnWidth[c] - box.width) / 2;
                // y is still the row's upper edge, while the box needs its lower left corner: for
                // y = 500, a row 68 high and an image 60 high this is 500 - 4 - 60 = 436.
                box.y = y - (height - box.height) / 2 - box.height;
                placed.image = box;
            }
        }
        layout.pages.back().rows.push_back(std::move(placed));
        // Moved only now, because the texts and the image are both measured down from the row's
        // upper edge.
        y -= height;
    }

    // The lines of one cell, centred in the row's height as a block; each line centred in its
    // column (always in the header), or from its left padding in a column whose texts start
    // left.
    void PlaceTexts(std::size_t c, bool header, const std::vector<std::string>& lines,
                    double height, std::vector<PlacedText>& texts) const {
        const double block = static_cast<double>(lines.size()) * style.lineHeight;
        // For y = 500, a height of 44 and two lines of 12, the block is 24 high and starts at 490.
        // At font size 9 the first baseline is 490 - 6 - 3.15 = 480.85, the second 468.85.
        const double blockTop = y - (height - block) / 2;
        const GridColumn& column = grid.columns[c];
        for (std::size_t i = 0; i < lines.size(); ++i) {
            PlacedText text;
            text.text = lines[i];
            text.face = column.face;
            text.y = blockTop - static_cast<double>(i) * style.lineHeight - style.lineHeight / 2 -
                     kBaselineBelowMiddleEm * style.fontSize;
            const double width = Width(lines[i], style.fontSize, column.face, measure);
            text.x = column.centred || header
                         ? layout.columnLeft[c] + (layout.columnWidth[c] - width) / 2
                         : layout.columnLeft[c] + style.padding;
            texts.push_back(std::move(text));
        }
    }

    // Leaves the page without a header row; the callers place the header before any other row,
    // which keeps it first on the page.
    void NewPage() {
        layout.pages.emplace_back();
        y = area.top;
    }

    double y = 0;

private:
    const TableGrid& grid;
    const TableStyle& style;
    const TableArea& area;
    const TextMeasure& measure;
    TableLayout& layout;
};

} // namespace

// Takes natural widths within each column's limits, then stretches or shrinks them towards the
// area. The sum can still miss areaWidth: it stays smaller when no column is flexible, and larger
// when the minimum widths alone exceed the area.
std::vector<double> ColumnWidths(const TableGrid& grid, const TableStyle& style, double areaWidth,
                                 const TextMeasure& measure) {
    std::vector<double> widths;
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        const GridColumn& column = grid.columns[c];
        double natural = 0;
        // A header wraps at spaces at the most: as wide as its widest word.
        std::string_view header = column.header;
        while (!header.empty()) {
            const std::size_t space = header.find(' ');
            natural = std::max(
                natural, Width(header.substr(0, space), style.fontSize, CellFace::Text, measure));
            header.remove_prefix(space == std::string_view::npos ? header.size() : space + 1);
        }
        for (const GridRow& row : grid.rows) {
            if (c < row.cells.size()) {
                natural =
                    std::max(natural, Width(row.cells[c], style.fontSize, column.face, measure));
            }
        }
        // std::clamp is undefined when its limits are crossed, so the upper one is raised to
        // minWidth; a column whose maxWidth is below its minimum gets the minimum.
        widths.push_back(std::clamp(natural + 2 * style.padding, column.minWidth,
                                    std::max(column.minWidth, column.maxWidth)));
    }
    double total = 0;
    double flexibleTotal = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        total += widths[c];
        flexibleTotal += grid.columns[c].flexible ? widths[c] : 0;
    }
    if (total < areaWidth && flexibleTotal > 0) {
        // The flexible columns take the rest, each in proportion to its width.
        const double spare = areaWidth - total;
        // maxWidth does not bound this growth. With 100 points to spare, flexible columns of 100
        // and 150 gain 40 and 60. flexibleTotal was summed beforehand, so widening one column
        // leaves the next one's share alone.
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (grid.columns[c].flexible) {
                widths[c] += spare * widths[c] / flexibleTotal;
            }
        }
    } else if (total > areaWidth) {
        double excess = total - areaWidth;
        // Example: a flexible column of 200 (minimum 80) and fixed ones of 130 (100) and 110 (80)
        // exceed an area of 300 by 140. The first pass cuts the flexible column by its full 120;
        // the second spreads the remaining 20 over 60 shrinkable points, so each fixed column
        // loses a third of its slack, 10.
        for (const bool flexiblePass : {true, false}) {
            double shrinkable = 0;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                if (grid.columns[c].flexible == flexiblePass) {
                    shrinkable += widths[c] - grid.columns[c].minWidth;
                }
            }
            // Also keeps the division below from a zero divisor when no column of this pass can
            // give way.
            if (shrinkable <= 0 || excess <= 0) {
                continue;
            }
            const double part = std::min(1.0, excess / shrinkable);
            for (std::size_t c = 0; c < widths.size(); ++c) {
                if (grid.columns[c].flexible == flexiblePass) {
                    const double cut = (widths[c] - grid.columns[c].minWidth) * part;
                    widths[c] -= cut;
                    excess -= cut;
                }
            }
        }
    }
    return widths;
}

// Each line break ends a paragraph that is wrapped by itself, and a carriage return before the
// break is dropped. An empty paragraph adds no line, so blank lines in a cell take up no height.
std::vector<std::string> WrapText(std::string_view text, double width, double fontSize,
                                  CellFace face, const TextMeasure& measure) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view paragraph = text.substr(0, end);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        WrapParagraph(paragraph, width, fontSize, face, measure, lines);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

TableLayout LayOutTable(const TableGrid& grid, const TableStyle& style, const TableArea& area,
                        const TextMeasure& measure) {
    TableLayout layout;
    layout.columnWidth = ColumnWidths(grid, style, area.right - area.left, measure);
    double left = area.left;
    for (const double width : layout.columnWidth) {
        layout.columnLeft.push_back(left);
        left += width;
    }
    std::vector<std::string> headers;
    for (const GridColumn& column : grid.columns) {
        headers.push_back(column.header);
    }
    const RowContent header = ContentOf(headers, nullptr, grid, layout.columnWidth, style, measure);
    const double headerHeight = HeightOf(header, style);
    const double captionHeight = grid.caption.empty() ? 0.0 : style.captionHeight;
    // A row taller than this is split between pages.
    const double pageRoom = area.top - area.bottom - headerHeight;

    std::vector<RowContent> rows;
    for (const GridRow& row : grid.rows) {
        rows.push_back(ContentOf(row.cells, &row, grid, layout.columnWidth, style, measure));
    }

    Placer placer(grid, style, area, measure, layout);
    // The first page is opened here and not by NewPage, which would start at area.top instead of
    // firstTop.
    layout.pages.emplace_back();
    placer.y = area.firstTop;
    // The caption, the header and the first row (or its first line) stay together.
    const double firstRow =
        rows.empty() ? 0.0 : std::min(HeightOf(rows.front(), style), TextHeight(1, style));
    // When firstTop equals top, a new page would offer no more room, so the table starts here
    // regardless.
    if (placer.y - captionHeight - headerHeight - firstRow < area.bottom &&
        area.firstTop != area.top) {
        placer.NewPage();
    }
    if (captionHeight > 0) {
        layout.pages.back().captionBaseline =
            placer.y - captionHeight / 2 - kBaselineBelowMiddleEm * style.fontSize;
        placer.y -= captionHeight;
    }
    placer.Place(-1, header, 0, header.lineCount, false, headerHeight);

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const RowContent& content = rows[r];
        const double height = HeightOf(content, style);
        const int index = static_cast<int>(r);
        // Below its header a new page has exactly pageRoom left, so a row no taller than that is
        // moved there whole rather than split.
        if (placer.y - height < area.bottom && height <= pageRoom) {
            placer.NewPage();
            placer.Place(-1, header, 0, header.lineCount, false, headerHeight);
        }
        // The second test lets a row taller than pageRoom stay whole where it still fits under the
        // pen, as it can when the first page starts higher than the others.
        if (height <= pageRoom || placer.y - height >= area.bottom) {
            placer.Place(index, content, 0, content.lineCount, true, height);
            continue;
        }
        // Taller than a page: its lines are shared out over pages, the image with the first.
        std::size_t first = 0;
        while (first < content.lineCount) {
            // The image is never split, so the first piece needs its full height; a piece without
            // an image needs room for one line.
            const double needed = first == 0 && content.imageHeight > 0
                                      ? content.imageHeight + 2 * style.padding
                                      : std::max(style.minRowHeight, TextHeight(1, style));
            if (placer.y - needed < area.bottom) {
                placer.NewPage();
                placer.Place(-1, header, 0, header.lineCount, false, headerHeight);
            }
            const double room = placer.y - area.bottom - 2 * style.padding;
            // At least one line goes out per turn, however small the room, so the loop ends. With
            // 100 points left above the bottom, the default style leaves 92 for text, which is 7
            // lines, and the piece becomes 7 × 12 + 8 = 92 high.
            std::size_t count =
                static_cast<std::size_t>(std::max(1.0, std::floor(room / style.lineHeight)));
            count = std::min(count, content.lineCount - first);
            double pieceHeight = std::max(style.minRowHeight, TextHeight(count, style));
            if (first == 0 && content.imageHeight > 0) {
                pieceHeight = std::max(pieceHeight, content.imageHeight + 2 * style.padding);
            }
            placer.Place(index, content, first, count, first == 0, pieceHeight);
            first += count;
            if (first < content.lineCount) {
                placer.NewPage();
                placer.Place(-1, header, 0, header.lineCount, false, headerHeight);
            }
        }
    }
    layout.endY = placer.y;
    return layout;
}

} // namespace quorvane
