#pragma once

// The blueprint as a workbook: sheet 이원목적분류표 with the table (its answer images in their
// cells) and sheet 요약 with the summary tables, set to print on landscape A4 with the header
// row repeated.

#include "blueprint/TableGrid.h"
#include "layout/PageSize.h"

#include <string>
#include <vector>

namespace quorvane {

struct WorkbookResult {
    bool written = false;
    std::string failure; // why not, one line; empty when written
    // Answer images that could not be put in (missing, not a regular file, not a PNG).
    std::vector<std::string> failedImages;
};

// Writes the workbook to path through a new file beside it that takes path's place only once
// complete, so that path holds its old content or the whole workbook. title (UTF-8) stands
// above both sheets' tables. Both sheets print landscape on pageSize.
WorkbookResult WriteBlueprintWorkbook(const std::string& path, const std::string& title,
                                      const TableGrid& table, const std::vector<TableGrid>& summary,
                                      PageSize pageSize = PageSize::A4);

} // namespace quorvane
