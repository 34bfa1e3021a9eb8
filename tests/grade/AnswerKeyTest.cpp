/*
 * Feeds key texts to ParseAnswerKey and checks either the entries or the exact error. A read holds
 * a key or an error message, and the tests look at the key first because the entries are reached
 * through it. KeyMismatch then compares a parsed key with the question numbers of a sheet.
 */
#include "grade/AnswerKey.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The text mixes a byte order mark, both kinds of line end, an empty line and comments, none of
// which may become an entry: questions 1, 3, 4 and 7 remain.
TEST(AnswerKeyTest, ReadsLinesCommentsChoicesAndPoints) {
    const AnswerKeyRead read = ParseAnswerKey("\xEF\xBB\xBF# unit test key\r\n"
                                              "1 3\r\n"
                                              "\n"
                                              "3 2 4   # question 3, choice 2, 4 points\n"
                                              "4 4,2 2.5\n"
                                              "7 \xE2\x91\xA4\n", // ⑤
                                              5);
    ASSERT_TRUE(read.key) << read.error;
    const auto& entries = read.key->entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.at(1).choices, std::vector<int>{3});
    // Line "1 3" gives no points, so the default applies.
    EXPECT_DOUBLE_EQ(entries.at(1).points, kDefaultPoints);
    EXPECT_EQ(entries.at(3).choices, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(entries.at(3).points, 4.0);
    // Written "4,2" in the key but stored ascending. The outer parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(entries.at(4).choices, (std::vector<int>{2, 4}));
    EXPECT_DOUBLE_EQ(entries.at(4).points, 2.5);
    EXPECT_EQ(entries.at(7).choices, std::vector<int>{5});
}

TEST(AnswerKeyTest, RefusesBadLinesNamingTheLine) {
    struct Row {
        const char* name;
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"choice out of range", "1 2\n2 6\n", "line 2: \"6\" is not a choice 1 to 5"},
        {"choice zero", "1 0\n", "line 1: \"0\" is not a choice 1 to 5"},
        {"no choice", "1\n", "line 1: a list number needs its choice"},
        {"list number not a number", "x 2\n", "line 1: \"x\" is not a list number"},
        {"list number zero", "0 2\n", "line 1: \"0\" is not a list number"},
        {"given twice", "1 2\n1 3\n", "line 2: question 1 is given twice"},
        {"negative points", "1 2 -1\n", "line 1: \"-1\" is not a number of points"},
        {"points not a number", "1 2 four\n", "line 1: \"four\" is not a number of points"},
        {"too many fields", "1 2 3 4\n", "line 1: more than a number, choices and points"},
        {"empty choice in a list", "1 2,\n", "line 1: \"\" is not a choice 1 to 5"},
        {"only comments", "# nothing\n\n", "no question in the key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The 5 is the number of choices, and the source of "1 to 5" in the messages.
        const AnswerKeyRead read = ParseAnswerKey(row.text, 5);
        EXPECT_FALSE(read.key);
        // The whole message is compared, so rewording one in the parser means changing its row
        // here.
        EXPECT_EQ(read.error, row.error);
    }
}

TEST(AnswerKeyTest, NamesAKeyLineForAQuestionTheSheetDoesNotHave) {
    const AnswerKeyRead read = ParseAnswerKey("1 2\n5 1\n", 5);
    ASSERT_TRUE(read.key);
    // Question 2 is on the sheet but not in the key, and that is no mismatch: only the key's
    // questions are looked up.
    EXPECT_EQ(KeyMismatch(*read.key, {1, 2, 5}), "");
    EXPECT_EQ(KeyMismatch(*read.key, {1, 2, 3}),
              "the key gives question 5, which is not an objective question of the sheet");
}

} // namespace
} // namespace quorvane
