#pragma once

#include <hpdf.h>

#include <cstdint>

namespace quorvane {

// Where the layout put one section of a question.
struct SectionPlacement {
    HPDF_Page page = nullptr;    // borrowed: pages belong to the PDF document
    std::int32_t pageNumber = 0; // the composer's page count when the section was placed
    float x = 0.0f;              // left edge of the block, PDF points
    float y = 0.0f;              // lower edge of the block, PDF points
    // Below 1 only for a block taller than an empty column: the layout shrinks it to fit and
    // the drawing pass draws it at the same size.
    float scale = 1.0f;
};

} // namespace quorvane
