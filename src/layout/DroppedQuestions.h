#pragma once

#include "exam/CExamInfo.h"

#include <cstdint>

namespace quorvane {

// The 1-based list position of the first question with a section placed on page pageNumber
// or later; 0 when pageNumber is 0 or below, or no question has such a placement. When the
// library refuses a page, this is the first question the paper lost.
int FirstQuestionPlacedFrom(const ExamList& examList, std::int32_t pageNumber);

// The pages (1-based) of a question's first and last placed blocks; both 0 when it has none.
struct PlacedPages {
    std::int32_t first = 0;
    std::int32_t last = 0;
};
PlacedPages PagesOf(const CExamInfo& question);

} // namespace quorvane
