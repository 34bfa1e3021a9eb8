#pragma once

// The blueprint as a PDF: landscape pages (A4 unless the request's sheet says otherwise) laid out by LayOutBlueprintPages, drawn in the
// embedded fonts of the other papers, answer images scaled to their rows.

#include "blueprint/TableGrid.h"
#include "layout/PageSize.h"
#include "pdf/PaperFonts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

struct BlueprintPdfRequest {
    std::string path;
    std::string title;    // UTF-8, on top of the first page and in the document information
    std::string subtitle; // UTF-8, beside the heading
    std::string creator;  // ASCII, in the document information
    const TableGrid* table = nullptr;                // borrowed
    const std::vector<TableGrid>* summary = nullptr; // borrowed
    PaperFontFiles fonts;                            // found, without a problem
    PageLayout sheet; // the papers' sheet, upright; the blueprint turns it
};

struct BlueprintPdfResult {
    bool written = false;
    std::int32_t pageCount = 0;
    // Why nothing was written, one line: the document or a font could not be had, or the save
    // failed (strerror's text); empty when written.
    std::string failure;
    std::vector<std::string> failedImages; // answer images that could not be loaded
};

// Lays out, draws and saves the blueprint into request.path, replaced whole or left as it was.
// A library error never stops it: it is printed, recorded and the next call goes on.
BlueprintPdfResult WriteBlueprintPdf(const BlueprintPdfRequest& request);

} // namespace quorvane
