#include "blueprint/BlueprintPages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvane {
namespace {

TEST(BlueprintSheetTest, A4IsTheLayoutsOwnPageExactly) {
    const BlueprintSheet sheet = BlueprintSheetOf(PageLayoutOf(PageSize::A4));
    EXPECT_EQ(sheet.width, kBlueprintPageWidth);
    EXPECT_EQ(sheet.height, kBlueprintPageHeight);
    EXPECT_EQ(sheet.scale, 1.0);
    EXPECT_EQ(sheet.lift, 0.0);
    EXPECT_TRUE(sheet.IsLayoutPage());
}

// Every other sheet is turned, holds the whole scaled layout and meets it at one pair of edges
// and at the top, so that the table is as large as the sheet allows and starts under its top.
TEST(BlueprintSheetTest, OtherSheetsAreTurnedAndHoldTheWholeScaledLayoutAtTheirTop) {
    for (const PageSize size : {PageSize::B4, PageSize::A3, PageSize::Letter}) {
        SCOPED_TRACE(PageSizeName(size));
        const PageLayout upright = PageLayoutOf(size);
        const BlueprintSheet sheet = BlueprintSheetOf(upright);
        EXPECT_EQ(sheet.width, upright.height);
        EXPECT_EQ(sheet.height, upright.width);
        EXPECT_FALSE(sheet.IsLayoutPage());
        const double layoutWidth = kBlueprintPageWidth * sheet.scale;
        const double layoutHeight = kBlueprintPageHeight * sheet.scale;
        EXPECT_LE(layoutWidth, sheet.width + 1e-9);
        EXPECT_LE(layoutHeight, sheet.height + 1e-9);
        EXPECT_TRUE(std::abs(layoutWidth - sheet.width) < 1e-9 ||
                    std::abs(layoutHeight - sheet.height) < 1e-9);
        EXPECT_GE(sheet.lift, 0.0);
        EXPECT_NEAR(sheet.lift + layoutHeight, sheet.height, 1e-9);
    }
    EXPECT_GT(BlueprintSheetOf(PageLayoutOf(PageSize::B4)).scale, 1.2);
    EXPECT_LT(BlueprintSheetOf(PageLayoutOf(PageSize::Letter)).scale, 1.0);
}

} // namespace
} // namespace quorvane
