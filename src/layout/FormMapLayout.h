#pragma once

// The form map's table: where each row and column goes. Pure arithmetic.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

// The columns: the list number, one per form, the answer type, the answer image.
struct FormMapColumns {
    double listX = 0.0;
    std::vector<double> formX; // the left edge of each form's column
    double typeX = 0.0;
    double answerX = 0.0;
    double right = 0.0; // the table's right edge
};

FormMapColumns LayOutFormMapColumns(int formCount);

// One row: its page (1-based) and its top and bottom edges.
struct FormMapRow {
    std::int32_t page = 1;
    double top = 0.0;
    double bottom = 0.0;
};

// The rows of the questions, whose answer images are drawn answerHeights[i] points tall (after
// scaling), below a header row on every page. A row is as tall as its image plus padding, at
// least kFormMapMinRowHeight and at most the room of an empty page (a taller image is drawn
// smaller to fit it); a row that does not fit the rest of a page starts the next.
std::vector<FormMapRow> LayOutFormMapRows(const std::vector<double>& answerHeights);

// The top of the header row on a page.
double FormMapHeaderTop(std::int32_t page);

} // namespace quorvane
