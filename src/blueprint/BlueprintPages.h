#pragma once

// The blueprint's landscape A4 pages: the exam's title on top of the first, the table below it
// continuing over pages with its header repeated, then the summary's tables. Every position in
// PDF points, origin at the lower left; the drawing pass only reads them.

#include "blueprint/TableLayout.h"
#include "layout/PageSize.h"

#include <string>
#include <vector>

namespace quorvane {

// Landscape A4.
inline constexpr double kBlueprintPageWidth = 841.698;
inline constexpr double kBlueprintPageHeight = 595.141;
inline constexpr double kBlueprintMargin = 36.0;
inline constexpr double kBlueprintTableLeft = kBlueprintMargin;
inline constexpr double kBlueprintTableRight = kBlueprintPageWidth - kBlueprintMargin;
inline constexpr double kBlueprintTop = kBlueprintPageHeight - kBlueprintMargin;
inline constexpr double kBlueprintBottom = 48.0; // above the page number
// The title block of the first page: the exam's title, then the heading "이원목적분류표" (and
// the subtitle beside it) under it.
inline constexpr double kBlueprintTitleFontSize = 18.0;
inline constexpr double kBlueprintHeadingFontSize = 11.0;
inline constexpr double kBlueprintTitleY = kBlueprintTop - kBlueprintTitleFontSize;
inline constexpr double kBlueprintHeadingY = kBlueprintTitleY - 20.0;
inline constexpr double kBlueprintFirstTableTop = kBlueprintHeadingY - 14.0;
// Page number centred under the table.
inline constexpr double kBlueprintPageNumberY = 24.0;
inline constexpr double kBlueprintPageNumberFontSize = 9.0;
// Between the table and the summary's first table, and between summary tables.
inline constexpr double kBlueprintTableGap = 18.0;

// The landscape sheet the blueprint is printed on: the paper's sheet turned, the landscape A4
// layout above drawn scaled to fit it (the smaller of the two ratios, so nothing leaves the
// sheet) and lifted to stand at its top edge. On A4 the scale is exactly 1 and the lift 0.
struct BlueprintSheet {
    double width = kBlueprintPageWidth;   // PDF points
    double height = kBlueprintPageHeight; // PDF points
    double scale = 1.0;                   // sheet points per layout point
    double lift = 0.0;                    // sheet points the scaled layout is raised by
    bool IsLayoutPage() const { return scale == 1.0 && lift == 0.0; }
};
BlueprintSheet BlueprintSheetOf(const PageLayout& portrait);

// One table's part on one page.
struct PageTable {
    const TableGrid* grid = nullptr; // borrowed from the caller's grids
    std::vector<double> columnLeft;
    std::vector<double> columnWidth;
    TablePage part;
};

struct BlueprintPage {
    std::vector<PageTable> tables;
};

struct BlueprintPageSet {
    TableStyle style;
    std::vector<BlueprintPage> pages;
};

// Lays out the table and then each summary table below the one before, starting a new page
// where one does not fit. The grids are borrowed and must outlive the result.
BlueprintPageSet LayOutBlueprintPages(const TableGrid& table, const std::vector<TableGrid>& summary,
                                      const TextMeasure& measure);

} // namespace quorvane
