/*
 * Passes small grading keys to the parser as text, then to the file reader, and checks the
 * entries, points and exact error text that come back. One bad line fails the whole key: the error
 * names the line and no entry is kept. The file reader puts the path in front of the parser's
 * message.
 */
#include "blueprint/GradingKey.h"

#include "fs/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quorvane {
namespace {

TEST(GradingKeyTest, ReadsNumbersChoicesAndPoints) {
    // A byte order mark, CRLF and LF ends, an empty line, comments, leading blanks and a tab share
    // one text, so none of them may lead to an error.
    const GradingKey key = ParseGradingKey("\xEF\xBB\xBF# midterm key\r\n"
                                           "1 3\r\n"
                                           "\n"
                                           "2 2,4 3.5   # either choice\n"
                                           "   7\t5 0\n"
                                           "1 4 2\n");
    ASSERT_EQ(key.error, "");
    // Four lines hold entries but two are for number 1, so 1, 2 and 7 remain.
    ASSERT_EQ(key.entries.size(), 3u);
    EXPECT_EQ(key.entries.at(1).choices, std::vector<int>{4}); // the last line of 1 counts
    EXPECT_EQ(key.PointsOf(1), 2.0);
    EXPECT_EQ(key.entries.at(2).choices, (std::vector<int>{2, 4}));
    EXPECT_EQ(key.PointsOf(2), 3.5);
    // Zero is a valid number of points, distinct from the empty result for number 3, which no line
    // names.
    EXPECT_EQ(key.PointsOf(7), 0.0);
    EXPECT_EQ(key.PointsOf(3), std::nullopt);
}

TEST(GradingKeyTest, LineWithoutPointsGivesTheDefault) {
    const GradingKey key = ParseGradingKey("3 2\n");
    EXPECT_EQ(key.PointsOf(3), kDefaultKeyPoints);
}

TEST(GradingKeyTest, BadLinesAreRefusedWithTheirNumber) {
    struct Row {
        const char* name;
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"number alone", "1 2\n3\n", "line 2: needs a list number and a choice"},
        {"four words", "1 2 3 4\n", "line 1: has more than a list number, choices and points"},
        {"number zero", "0 2\n", "line 1: the list number is not a whole number of at least 1"},
        {"number a word", "x 2\n", "line 1: the list number is not a whole number of at least 1"},
        {"choice empty after comma", "1 2,\n",
         "line 1: a choice is not a whole number of at least 1"},
        {"choice a circled digit", "1 \xE2\x91\xA1\n",
         "line 1: a choice is not a whole number of at least 1"},
        {"negative points", "1 2 -1\n", "line 1: the points are not a number of at least 0"},
        {"points with a unit", "1 2 4pt\n", "line 1: the points are not a number of at least 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GradingKey key = ParseGradingKey(row.text);
        EXPECT_EQ(key.error, row.error);
        EXPECT_TRUE(key.entries.empty());
    }
}

TEST(GradingKeyTest, FileThatCannotBeReadIsNamed) {
    testing::TempFolder folder;
    const std::string missing = folder.path() + "/none.txt";
    EXPECT_EQ(ReadGradingKeyFile(missing).error, "cannot read the key file " + missing);

    const std::string bad = folder.path() + "/key.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(bad) << "1 2\n2\n";
    EXPECT_EQ(ReadGradingKeyFile(bad).error, "the key file " + bad +
                                                 ", line 2: needs a list "
                                                 "number and a choice");
    const std::string good = folder.path() + "/good.txt";
    std::ofstream(good) << "1 2 4\n";
    EXPECT_EQ(ReadGradingKeyFile(good).PointsOf(1), 4.0);
}

} // namespace
} // namespace quorvane
