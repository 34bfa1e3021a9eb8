/*
 * Computes the form map's columns from left to right and its rows from the top down, with y
 * falling, turning the page when a row would cross the bottom rule.
 */
#include "layout/FormMapLayout.h"

#include "layout/PaperGeometry.h"

#include <algorithm>

namespace quorvane {

FormMapColumns LayOutFormMapColumns(int formCount) {
    FormMapColumns columns;
    columns.listX = kRuleLeft;
    double x = kRuleLeft + kFormMapListWidth;
    for (int f = 0; f < formCount; ++f) {
        columns.formX.push_back(x);
        x += kFormMapFormWidth;
    }
    // x now stands after the last form column, or right after the list column when formCount is 0.
    columns.typeX = x;
    columns.answerX = x + kFormMapTypeWidth;
    columns.right = kRuleRight;
    return columns;
}

double FormMapHeaderTop(std::int32_t page) {
    return (page == 1 ? kFirstPageTopRuleY : kTopRuleY) - kFormMapTableTopGap;
}

std::vector<FormMapRow> LayOutFormMapRows(const std::vector<double>& answerHeights) {
    std::vector<FormMapRow> rows;
    std::int32_t page = 1;
    double top = FormMapHeaderTop(page) - kFormMapHeaderHeight;
    for (const double height : answerHeights) {
        // Capping a row at the room of page 2, which every later page shares, means one page turn
        // is enough to place it.
        const double emptyRoom = FormMapHeaderTop(2) - kFormMapHeaderHeight - kBottomRuleY;
        const double rowHeight =
            std::min(std::max(kFormMapMinRowHeight, height + 2 * kFormMapRowPadding), emptyRoom);
        if (top - rowHeight < kBottomRuleY) {
            ++page;
            top = FormMapHeaderTop(page) - kFormMapHeaderHeight;
        }
        rows.push_back({page, top, top - rowHeight});
        top -= rowHeight;
    }
    return rows;
}

} // namespace quorvane
