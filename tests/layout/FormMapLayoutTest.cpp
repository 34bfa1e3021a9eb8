/*
 * Checks the geometry of the form map's table: how row heights become pages and positions, and how
 * the columns share the width between the rules. The y axis points up, so a row's top is larger
 * than its bottom, and rows descend towards the bottom rule. Rows are held to their neighbours and
 * to the page header instead of to fixed coordinates.
 */
#include "layout/FormMapLayout.h"

#include "layout/PaperGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvane {
namespace {

TEST(FormMapLayoutTest, RowsStackDownEachPageAndBreakBeforeTheBottomRule) {
    const std::vector<std::vector<double>> cases = {
        {},
        std::vector<double>(80, 10.0),   // short rows: the minimum height, several pages
        std::vector<double>(12, 150.0),  // tall rows: fewer on a page
        {5.0, 2000.0, 5.0},              // taller than a page: cut to an empty page's room
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const std::vector<FormMapRow> rows = LayOutFormMapRows(cases[c]);
        // There is one row per height, so the empty case gives no rows and skips the loop.
        ASSERT_EQ(rows.size(), cases[c].size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const FormMapRow& row = rows[i];
            EXPECT_GE(row.top - row.bottom, kFormMapMinRowHeight);
            EXPECT_GE(row.bottom, kBottomRuleY) << "row " << i;
            EXPECT_LE(row.top, FormMapHeaderTop(row.page) - kFormMapHeaderHeight);
            // The first row has no predecessor and is pinned right under the header of page 1; the
            // continue also keeps rows[i - 1] from reading before the start.
            if (i == 0) {
                EXPECT_EQ(row.page, 1);
                EXPECT_EQ(row.top, FormMapHeaderTop(1) - kFormMapHeaderHeight);
                continue;
            }
            const FormMapRow& previous = rows[i - 1];
            if (row.page == previous.page) {
                EXPECT_EQ(row.top, previous.bottom) << "row " << i;
            } else {
                EXPECT_EQ(row.page, previous.page + 1);
                EXPECT_EQ(row.top, FormMapHeaderTop(row.page) - kFormMapHeaderHeight);
                // It did not fit under the previous row.
                EXPECT_LT(previous.bottom - (row.top - row.bottom), kBottomRuleY);
            }
        }
    }
    // Makes sure that the 80 short rows do reach a second page; on a single page the page-break
    // checks above would not run for them.
    EXPECT_GT(LayOutFormMapRows(std::vector<double>(80, 10.0)).back().page, 1);
}

TEST(FormMapLayoutTest, ColumnsSitSideBySideWithinTheRules) {
    for (int forms = 2; forms <= 5; ++forms) {
        const FormMapColumns columns = LayOutFormMapColumns(forms);
        ASSERT_EQ(columns.formX.size(), static_cast<std::size_t>(forms));
        EXPECT_EQ(columns.listX, kRuleLeft);
        EXPECT_GT(columns.formX.front(), columns.listX);
        for (std::size_t f = 1; f < columns.formX.size(); ++f) {
            EXPECT_GT(columns.formX[f], columns.formX[f - 1]);
        }
        EXPECT_GT(columns.typeX, columns.formX.back());
        EXPECT_GT(columns.answerX, columns.typeX);
        // The answer, scaled, fits between its column's edge and the rules' right end.
        EXPECT_LE(columns.answerX + kFormMapCellPadding + kColumnWidth * kFormMapImageScale,
                  columns.right);
    }
}

} // namespace
} // namespace quorvane
