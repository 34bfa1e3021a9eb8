/*
 * Checks table layout from the bottom up: text wrapped to a width, widths shared among columns,
 * then whole tables placed on pages. A fake measure stands in for real fonts, so the expected
 * widths can be worked out by hand. The page tests walk the placed rows from the top down, with y
 * growing upwards, and compare each row's bottom with the area's. They also collect row numbers or
 * lines of text to show that nothing is lost or repeated.
 */
#include "blueprint/TableLayout.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quorvane {
namespace {

// Half an em for an ASCII character, a whole em for any other (a Hangul syllable); the marks
// face a little wider, so that the face given is seen to be used.
double FakeMeasure(std::string_view text, CellFace face) {
    double ems = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes, 0x80 to 0xBF, match neither branch and add nothing, so a
        // character counts once, at its lead byte: the three bytes of a Hangul syllable give 1.0.
        if (byte < 0x80) {
            ems += 0.5;
        } else if (byte >= 0xC0) {
            ems += 1.0;
        }
    }
    return face == CellFace::Marks ? ems * 1.2 : ems;
}

std::string Joined(const std::vector<std::string>& lines) {
    return std::accumulate(lines.begin(), lines.end(), std::string());
}

// Wrapping may drop the blanks and line breaks where it splits, so these are taken out of both
// sides before the characters are compared.
std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    std::erase(text, '\n');
    std::erase(text, '\r');
    return text;
}

TEST(TableLayoutTest, WrappedLinesKeepEveryCharacterAndFitTheWidth) {
    struct Row {
        const char* name;
        const char* text;
        double width; // points at size 10: 5 per ASCII character, 10 per syllable
        std::vector<std::string> lines;
    };
    // At 5 points a character "abc def" needs 35, so 20 forces a split at the space, while 20
    // holds just four letters of a long word. At width 4 even one syllable of 10 is too wide; it
    // still gets a line of its own, so the wrapping moves on.
    const Row rows[] = {
        {"fits", "abc def", 100, {"abc def"}},
        {"at the space", "abc def", 20, {"abc", "def"}},
        {"a long word broken between characters", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
        {"Hangul broken between syllables", "피타고라스의 정리", 30, {"피타고", "라스의", "정리"}},
        {"line breaks kept", "ab\r\ncd", 100, {"ab", "cd"}},
        {"narrower than one character", "가나", 4, {"가", "나"}},
        {"empty", "", 50, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> lines =
            WrapText(row.text, row.width, 10, CellFace::Text, FakeMeasure);
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(WithoutSpaces(Joined(lines)), WithoutSpaces(row.text));
    }
}

TEST(TableLayoutTest, ColumnsFillTheAreaAndTheFlexibleOneGivesWayFirst) {
    TableGrid grid;
    // The next to last number is the column's minimum width: 20, 50 and 30 here.
    GridColumn number{"No", CellFace::Text, true, false, false, true, 20, 40};
    GridColumn area{"Area", CellFace::Text, false, false, true, false, 50, 400};
    GridColumn code{"Code", CellFace::Text, false, false, false, true, 30, 100};
    grid.columns = {number, area, code};
    grid.rows.push_back({{"12", std::string(60, 'x'), "M4-1-2-01"}, "", 0, false});
    const TableStyle style;

    // Wide: the flexible column takes the rest; the others their natural width.
    std::vector<double> widths = ColumnWidths(grid, style, 600, FakeMeasure);
    // With 20 and 48.5 taken by the others, the flexible column gets 531.5, beyond the 400 given
    // for it, because the sum must fill the area.
    EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), 600, 1e-9);
    EXPECT_NEAR(widths[0], 20, 1e-9);          // "12" is 9 + 8 of padding: the minimum
    EXPECT_NEAR(widths[2], 9 * 4.5 + 8, 1e-9); // "M4-1-2-01"
    // Narrow: only the flexible column shrinks while it can.
    widths = ColumnWidths(grid, style, 200, FakeMeasure);
    EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), 200, 1e-9);
    EXPECT_NEAR(widths[2], 9 * 4.5 + 8, 1e-9);
    // Narrower than every minimum less the others: all at their minimum at least.
    widths = ColumnWidths(grid, style, 90, FakeMeasure);
    EXPECT_NEAR(widths[1], 50, 1e-9);
    EXPECT_GE(widths[2], 30);
}

// Each column has equal limits, which fixes the widths at 30, 100 and 80, together the 210 of the
// areas below. The 2.0 in each row is the image's height over its width.
TableGrid TallGrid(int rows, const std::string& areaText) {
    TableGrid grid;
    grid.caption = "Caption";
    GridColumn number{"No", CellFace::Text, true, false, false, true, 30, 30};
    GridColumn area{"Area", CellFace::Text, false, false, true, false, 100, 100};
    GridColumn answer{"Answer", CellFace::Text, false, true, false, true, 80, 80};
    grid.columns = {number, area, answer};
    for (int i = 0; i < rows; ++i) {
        grid.rows.push_back({{std::to_string(i + 1), areaText, ""}, "answer.png", 2.0, false});
    }
    return grid;
}

TEST(TableLayoutTest, PagesRepeatTheHeaderAndNoRowCrossesTheBottom) {
    const TableGrid grid = TallGrid(40, "short");
    const TableStyle style;
    // The first page starts lower, at 300, as if something stood above the table; later pages
    // start at 400. All end at 20.
    const TableArea area{0, 210, 300, 400, 20};
    const TableLayout layout = LayOutTable(grid, style, area, FakeMeasure);
    ASSERT_GT(layout.pages.size(), 2u);
    std::vector<int> seen;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const TablePage& page = layout.pages[p];
        ASSERT_FALSE(page.rows.empty());
        EXPECT_EQ(page.rows.front().row, -1) << "the header row opens every page";
        EXPECT_EQ(page.captionBaseline.has_value(), p == 0);
        // Only the first page gives up height to the caption. From here y follows the row edges,
        // so rows must touch without gaps, and after the subtraction it is the bottom of the
        // current row.
        double y = p == 0 ? area.firstTop - style.captionHeight : area.top;
        for (const PlacedRow& row : page.rows) {
            EXPECT_DOUBLE_EQ(row.top, y);
            y -= row.height;
            EXPECT_GE(y, area.bottom);
            if (row.row >= 0) {
                // A row split over two pages would be added twice, so the comparison at the end
                // catches split rows as well as missing or reordered ones.
                seen.push_back(row.row);
                // The image, scaled to its column less padding and capped, inside its row.
                ASSERT_TRUE(row.image);
                EXPECT_DOUBLE_EQ(row.image->height, style.maxImageHeight);
                EXPECT_DOUBLE_EQ(row.image->width, style.maxImageHeight / 2.0);
                EXPECT_GE(row.image->y, row.top - row.height);
                EXPECT_LE(row.image->y + row.image->height, row.top);
                EXPECT_GE(row.image->x, layout.columnLeft[2]);
                // 210 is the right edge of the last column: 30 + 100 + 80.
                EXPECT_LE(row.image->x + row.image->width, 210);
            }
            for (const PlacedText& text : row.texts) {
                EXPECT_LT(text.y, row.top);
                EXPECT_GT(text.y, row.top - row.height);
            }
        }
    }
    std::vector<int> all(40);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(seen, all) << "every row once, in order";
}

TEST(TableLayoutTest, RowTallerThanAPageIsSharedOutOverPagesWithNothingLost) {
    // The column leaves about 92 points for text, some 20 characters a line, so the 120 words need
    // far more height than the 280 points of a page.
    std::string text;
    for (int i = 0; i < 120; ++i) {
        text += "word" + std::to_string(i) + " ";
    }
    const TableGrid grid = TallGrid(2, text);
    const TableStyle style;
    const TableArea area{0, 210, 300, 300, 20};
    const TableLayout layout = LayOutTable(grid, style, area, FakeMeasure);
    std::vector<std::string> firstRowLines;
    int imagePieces = 0;
    for (const TablePage& page : layout.pages) {
        double y = page.rows.empty() ? 0 : page.rows.front().top;
        for (const PlacedRow& row : page.rows) {
            y -= row.height;
            EXPECT_GE(y, area.bottom);
            // Each piece of a split row keeps the row's number and carries its own share of the
            // lines; the header, at -1, is left out. The image may go with one piece only.
            if (row.row == 0) {
                firstRowLines.insert(firstRowLines.end(), row.lines[1].begin(), row.lines[1].end());
                imagePieces += row.image ? 1 : 0;
            }
        }
    }
    EXPECT_GT(layout.pages.size(), 2u);
    EXPECT_EQ(imagePieces, 1);
    std::string joined;
    // A wrapped line loses the space it was split at. Putting one back after each line, the last
    // included, rebuilds the text exactly, as it too ends in a space.
    for (const std::string& line : firstRowLines) {
        joined += line + " ";
    }
    EXPECT_EQ(joined, text);
}

TEST(TableLayoutTest, TableThatCannotStartBelowWhatStandsBeforeItStartsOnTheNextPage) {
    const TableGrid grid = TallGrid(1, "x");
    const TableStyle style;
    // From 60 down to 20 there is too little room for caption, header and first row together. The
    // first page stays in the result, empty, and the caption moves on with the rows.
    const TableArea area{0, 210, 60, 400, 20};
    const TableLayout layout = LayOutTable(grid, style, area, FakeMeasure);
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_TRUE(layout.pages[0].rows.empty());
    EXPECT_FALSE(layout.pages[0].captionBaseline);
    EXPECT_TRUE(layout.pages[1].captionBaseline);
    EXPECT_DOUBLE_EQ(layout.pages[1].rows.front().top, 400 - style.captionHeight);
}

} // namespace
} // namespace quorvane
