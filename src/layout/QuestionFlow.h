#pragma once

// The question flow: where every section of every question goes, as plain arithmetic. It
// stacks sections down a column, moves to the right column and then to a new page when one
// no longer fits, and records a SectionPlacement per block in each question. It draws
// nothing; pages come from a PageSource, so the flow runs without a PDF document.

#include "exam/CExamInfo.h"
#include "layout/PaperDescription.h"

#include <cstdint>
#include <string_view>

namespace quorvane {

// The top left of the next block. 32-bit floats: the paper's positions depend on it.
struct LayoutCursor {
    float x = 0.0f; // a column's left edge, or that edge plus the question indent
    float y = 0.0f; // the top of the next block; a placed block records its lower edge
};

// Where the flow gets its pages: each call adds one page, counts it and returns its handle
// (nullptr without a document; the flow does not look at it).
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual HPDF_Page AddPage() = 0;
    // Pages added so far; 1 while the first page is current.
    virtual std::int32_t PageCount() const = 0;
};

struct FlowOptions {
    bool showAnswers = false;      // lay out every question's "answer" section
    bool showExplanations = false; // lay out every question's "explain" section
};

// The top of a column on page number pageCount: the first page's columns start lower.
float ColumnTop(std::int32_t pageCount);

// Lowers the cursor by up to `steps` gap steps of stepSize points; a step that would bring y
// to 0 or below is not made, nor any after it.
void MakeGap(LayoutCursor& cursor, int steps, double stepSize);

// Adds the first page and places every question's sections in list order, recording their
// placements. An empty list leaves one page and records nothing; a null record is skipped.
// The flow of the paper described: for each question its steps in order (answer steps only
// with showAnswers, explanation steps only with showExplanations, text steps only for a
// question with a text key, and only the first of a run where the paper says so), steps
// kept with the next one placed in one column where they fit one together.
void LayOutQuestions(ExamList& examList, const PaperDescription& paper, const FlowOptions& options,
                     PageSource& pages);

} // namespace quorvane
