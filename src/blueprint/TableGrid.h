#pragma once

// A table as both writers draw it: its columns and the texts of its cells, UTF-8. The PDF and
// the workbook read the same grid, so that they agree on every cell.

#include "blueprint/BlueprintSummary.h"
#include "blueprint/BlueprintTable.h"

#include <string>
#include <vector>

namespace quorvane {

// The font a column's texts are drawn in.
enum class CellFace {
    Text,  // every text
    Marks, // the difficulty stars and their word: a font that holds the stars
};

struct GridColumn {
    std::string header;
    CellFace face = CellFace::Text;
    bool numeric = false;  // cells are numbers (or empty), written as numbers in a workbook
    bool image = false;    // the row's answer image stands in this column
    bool flexible = false; // takes the width left over by the others
    bool centred = true;   // short values are centred; a flexible column's texts start left
    double minWidth = 0;   // PDF points
    double maxWidth = 0;   // PDF points; the widest its natural width is taken
};

struct GridRow {
    std::vector<std::string> cells; // one per column; the image column's is empty
    std::string imagePath;          // the answer image, in the image column
    double imageAspect = 0;         // its height per unit of width; 0: no image
    bool total = false;             // a totals row, drawn emphasised
};

struct TableGrid {
    std::string caption; // drawn above the table; empty: none
    std::vector<GridColumn> columns;
    std::vector<GridRow> rows;
};

// The blueprint's rows: 번호, 내용 영역, 문항 코드, 문항 형식, 난이도, 배점, 정답 and one column
// per form.
TableGrid BlueprintGrid(const BlueprintTable& table);

// The summary's tables: questions and points by format × level, and by content area, each
// with totals and shares.
std::vector<TableGrid> SummaryGrids(const BlueprintSummary& summary);

// The sheet names and headings of the workbook and the PDF.
inline constexpr char kBlueprintName[] = "이원목적분류표";
inline constexpr char kSummaryName[] = "요약";

} // namespace quorvane
