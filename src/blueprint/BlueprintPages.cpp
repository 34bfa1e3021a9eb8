/*
 * Chains the main table and the summary grids into one run of pages: each is laid out from the
 * height where the one before ended, and its parts are then filed under the pages they fall on. A
 * separate calculation fits the finished landscape layout to a sheet of another size.
 */
#include "blueprint/BlueprintPages.h"

#include <algorithm>

namespace quorvane {

namespace {

// Adds one table's layout to the pages; the first of its pages is the last page so far.
void AddTable(const TableGrid& grid, const TableLayout& layout, BlueprintPageSet& set) {
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        if (p > 0) {
            set.pages.emplace_back();
        }
        // A part with neither rows nor a caption gets no entry, yet its page still counts.
        if (layout.pages[p].rows.empty() && !layout.pages[p].captionBaseline) {
            continue;
        }
        set.pages.back().tables.push_back(
            {&grid, layout.columnLeft, layout.columnWidth, layout.pages[p]});
    }
}

} // namespace

BlueprintPageSet LayOutBlueprintPages(const TableGrid& table, const std::vector<TableGrid>& summary,
                                      const TextMeasure& measure) {
    BlueprintPageSet set;
    set.pages.emplace_back();
    TableArea area{kBlueprintTableLeft, kBlueprintTableRight, kBlueprintFirstTableTop,
                   kBlueprintTop, kBlueprintBottom};
    TableLayout layout = LayOutTable(table, set.style, area, measure);
    AddTable(table, layout, set);
    for (const TableGrid& grid : summary) {
        // Only the start on the current page moves; later pages keep their own top.
        area.firstTop = layout.endY - kBlueprintTableGap;
        layout = LayOutTable(grid, set.style, area, measure);
        AddTable(grid, layout, set);
    }
    return set;
}

BlueprintSheet BlueprintSheetOf(const PageLayout& portrait) {
    BlueprintSheet sheet;
    sheet.width = portrait.height;
    sheet.height = portrait.width;
    sheet.scale = std::min(sheet.width / kBlueprintPageWidth, sheet.height / kBlueprintPageHeight);
    // A 792 by 612 sheet gives scale 0.941, a drawing 560 high and so a lift of 52.
    sheet.lift = sheet.height - sheet.scale * kBlueprintPageHeight;
    return sheet;
}

} // namespace quorvane
