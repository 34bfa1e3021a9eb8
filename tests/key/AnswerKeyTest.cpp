/*
 * Pins down the text form of an answer key and the errors it gives. Most cases pass a string and
 * the number of choices, 5, to ParseAnswerKey, which yields either a key or an error that names
 * the line at fault where there is one. Parsed keys are then queried through PointsOf and
 * KeyMismatch. ReadAnswerKey works on real files in a temporary folder and puts the path into its
 * errors. Messages are compared whole, so rewording one means changing the expected text here.
 */
#include "key/AnswerKey.h"

#include "fs/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane {
namespace {

TEST(AnswerKeyTest, ReadsLinesCommentsChoicesAndPoints) {
    // Mixes a byte order mark, CRLF and LF line ends, a blank line, a whole-line comment and a
    // trailing one. List numbers may have gaps: the highest is 7, yet the key holds four entries.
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
    EXPECT_DOUBLE_EQ(entries.at(1).points, kDefaultPoints);
    EXPECT_EQ(entries.at(3).choices, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(entries.at(3).points, 4.0);
    // The choices come back in ascending order, although the line gives them as 4,2.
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
        {"points with a unit", "1 2 4pt\n", "line 1: \"4pt\" is not a number of points"},
        {"points infinite", "1 2 inf\n", "line 1: \"inf\" is not a number of points"},
        {"points not a number at all", "1 2 nan\n", "line 1: \"nan\" is not a number of points"},
        {"points a sign alone", "1 2 +\n", "line 1: \"+\" is not a number of points"},
        {"points with a decimal comma", "1 2 2,5\n", "line 1: \"2,5\" is not a number of points"},
        {"a circled digit past the choices", "1 \xE2\x91\xA5\n", // ⑥
         "line 1: \"\xE2\x91\xA5\" is not a choice 1 to 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AnswerKeyRead read = ParseAnswerKey(row.text, 5);
        EXPECT_FALSE(read.key);
        EXPECT_EQ(read.error, row.error);
    }
}

TEST(AnswerKeyTest, ReadsTabsSpacesSignsAndZeroPointsAndGivesEachQuestionsPoints) {
    // The list numbers stand in no order, and runs of tabs and spaces count as one separator.
    const AnswerKeyRead read = ParseAnswerKey("   7\t5 0\n2\t\t1  +3\n3 4 .5\n", 5);
    ASSERT_TRUE(read.key) << read.error;
    const struct {
        int list;
        // An empty optional means that the key has no such question, which differs from the 0.0
        // points that the key does give question 7.
        std::optional<double> points;
    } rows[] = {{7, 0.0}, {2, 3.0}, {3, 0.5}, {1, std::nullopt}, {8, std::nullopt}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(PointsOf(*read.key, row.list), row.points);
    }
}

TEST(AnswerKeyTest, AFileIsNamedInItsError) {
    testing::TempFolder folder;
    const std::string missing = folder / "none.txt";
    EXPECT_EQ(ReadAnswerKey(missing, 5).error, "cannot read " + missing);
    EXPECT_EQ(ReadAnswerKey(folder.path(), 5).error, "cannot read " + folder.path());
    // Far larger than any key: refused without being read (a sparse file takes no room).
    const std::string huge = folder / "huge.txt";
    testing::WriteFileBytes(huge, "1 2 4\n");
    // 16u << 20 is 16777216 bytes, so the added 1 makes the file exceed the limit by a single
    // byte.
    std::filesystem::resize_file(huge, (16u << 20) + 1);
    EXPECT_EQ(ReadAnswerKey(huge, 5).error, huge + ": larger than 16 MiB, not a key");

    const std::string bad = folder / "key.txt";
    testing::WriteFileBytes(bad, "1 2\n2\n");
    const AnswerKeyRead badRead = ReadAnswerKey(bad, 5);
    EXPECT_FALSE(badRead.key);
    EXPECT_EQ(badRead.error, bad + ": line 2: a list number needs its choice");

    const std::string good = folder / "good.txt";
    testing::WriteFileBytes(good, "1 2 4\n");
    const AnswerKeyRead goodRead = ReadAnswerKey(good, 5);
    ASSERT_TRUE(goodRead.key) << goodRead.error;
    EXPECT_EQ(PointsOf(*goodRead.key, 1), 4.0);
}

TEST(AnswerKeyTest, NamesAKeyLineForAQuestionTheSheetDoesNotHave) {
    const AnswerKeyRead read = ParseAnswerKey("1 2\n5 1\n", 5);
    ASSERT_TRUE(read.key);
    EXPECT_EQ(KeyMismatch(*read.key, {1, 2, 5}), "");
    // The check runs from the key to the sheet: questions 2 and 3 have no key line, yet the
    // message names question 5 alone.
    EXPECT_EQ(KeyMismatch(*read.key, {1, 2, 3}),
              "the key gives question 5, which is not an objective question of the sheet");
}

} // namespace
} // namespace quorvane
