/*
 * Pins the star mark for a difficulty: "d1" to "d4" give one to four stars, and every other text
 * tested, such as "D1", "d5" or the empty string, gives four.
 */
#include "exam/CExamInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

TEST(DifficultyMarkTest, OneToFourStars) {
    const std::string star = "\xA1\xDA"; // U+2605 in CP949
    struct Row {
        std::string difficulty;
        int stars;
    };
    // The match is exact: an added space or a trailing NUL already gives four stars.
    const std::vector<Row> rows = {
        {"d1", 1}, {"d2", 2},  {"d3", 3},  {"d4", 4}, {"d5", 4}, {"D1", 4},
        {"", 4},   {"d1 ", 4}, {" d2", 4}, {"d", 4},  {"d0", 4}, {std::string("d1\0", 3), 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("difficulty: [" + row.difficulty + "]");
        CExamInfo record;
        record.difficulty = row.difficulty;
        std::string expected;
        for (int i = 0; i < row.stars; ++i) {
            expected += star;
        }
        EXPECT_EQ(record.GetDifficultyMark(), expected);
    }
}

} // namespace
} // namespace quorvane
