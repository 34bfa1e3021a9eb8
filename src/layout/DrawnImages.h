#pragma once

#include "exam/CExamInfo.h"
#include "layout/PaperDescription.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// One image the drawing pass draws: a block the flow recorded on a page.
struct DrawnBlock {
    std::size_t question = 0;                    // its record's index in the exam list
    std::string_view section;                    // the placement's name ("exam", "obj", ...)
    const std::string* path = nullptr;           // the image file; empty: none is loaded
    const SectionPlacement* placement = nullptr; // never nullptr, and on a page
    double width = 0.0;                          // drawn width at scale 1, PDF points
    float height = 0.0f;                         // the section's print height at scale 1
    bool carriesMarks = false; // the question's number and marks hang from this block
};

// The blocks of examList as the drawing pass draws them, in order: each question's steps in
// the paper's order (a question's image before its objective part), only those whose
// placement the flow recorded on a page. A question without a recorded question block has
// nothing drawn after its text. The blocks borrow from examList.
std::vector<DrawnBlock> DrawnBlocks(const ExamList& examList, const PaperDescription& paper);

// The image files the drawing pass loads for blocks, in the order it loads them, a file drawn
// several times listed as often: what may be prepared ahead of that pass. sideMarkPath: the
// side mark drawn beside each block that carries the marks, where the paper has one.
std::vector<std::string> DrawnImagePaths(std::span<const DrawnBlock> blocks,
                                         const PaperDescription& paper,
                                         const std::string& sideMarkPath);

// Each path once, at its first place: the files of a list in which some are drawn again.
std::vector<std::string> UniqueInOrder(std::vector<std::string> paths);

} // namespace quorvane
