/*
 * Checks how the darkness of a row's bubbles becomes a list of marked choices and a doubt, and how
 * the empty level is taken from many bubbles.
 */
#include "grade/BubbleReading.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(BubbleReadingTest, ReadsARowAsMarkedBlankFaintOrDouble) {
    struct Row {
        const char* name;
        std::vector<BubbleValue> bubbles;
        std::vector<int> marked;
        RowDoubt doubt;
    };
    // The rows use the thresholds themselves, so both bounds are inclusive: a bubble exactly at
    // one already counts as marked or as faint.
    const double marked = kMarkedDarkness;
    const double faint = kFaintDarkness;
    const double empty = kFaintDarkness / 2.0;
    const Row rows[] = {
        {"one mark", {{1, empty}, {2, marked}, {3, 0.0}}, {2}, RowDoubt::None},
        {"nothing", {{1, empty}, {2, 0.0}}, {}, RowDoubt::Blank},
        {"a faint mark alone", {{1, faint}, {2, 0.0}}, {}, RowDoubt::Faint},
        {"a mark beside an erasure", {{1, marked}, {2, faint}}, {1}, RowDoubt::Faint},
        {"two marks, listed out of order", {{4, 0.9}, {2, marked}}, {2, 4}, RowDoubt::Double},
        {"two marks and a faint one", {{1, 0.9}, {2, faint}, {3, 0.9}}, {1, 3}, RowDoubt::Double},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RowReading reading = ReadRow(row.bubbles);
        EXPECT_EQ(reading.marked, row.marked);
        EXPECT_EQ(reading.doubt, row.doubt);
    }
}

TEST(BubbleReadingTest, EmptyDarknessIsTheMedianBounded) {
    EXPECT_DOUBLE_EQ(EmptyDarkness({}), 0.0);
    // In order the values are 0.05, 0.06, 0.07, 0.8, 0.9; the middle one is 0.07, where a mean
    // would be pulled up by the two marks.
    EXPECT_DOUBLE_EQ(EmptyDarkness({0.9, 0.05, 0.07, 0.06, 0.8}), 0.07);
    // A page marked nearly everywhere does not make its marks the empty level.
    EXPECT_DOUBLE_EQ(EmptyDarkness({0.9, 0.9, 0.9, 0.1}), kMaxEmptyDarkness);
}

} // namespace
} // namespace quorvane
