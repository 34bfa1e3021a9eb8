/*
 * Checks how graded pages become a table and then a CSV file. Numbers and choices are formatted on
 * their own first; then one page with a missing answer, a double answer and a blank number runs
 * through MakeScoreTable and WriteScoresCsv, whose output is compared byte for byte.
 */
#include "grade/ScoreTable.h"
#include "fs/Files.h"
#include "grade/ScoreFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane {
namespace {

TEST(ScoreTableTest, FormatsPointsAndChoices) {
    struct Row {
        double points;
        const char* text;
    };
    // At most four decimals are kept and trailing zeros dropped: 1/3 gives 0.3333, 2.5 stays 2.5.
    for (const Row& row : {Row{4.0, "4"}, Row{2.5, "2.5"}, Row{0.25, "0.25"}, Row{0.0, "0"},
                           Row{1.0 / 3.0, "0.3333"}, Row{123456.0, "123456"}}) {
        EXPECT_EQ(FormatPoints(row.points), row.text);
    }
    EXPECT_EQ(FormatChoices({}), "");
    EXPECT_EQ(FormatChoices({2, 4}), "2,4");
}

TEST(ScoreTableTest, OneRowPerPageWithAColumnPerQuestion) {
    ScoredPage page;
    page.file = "scans, week 3.pdf";
    page.filePage = 2;
    page.grade.form = "B";
    page.grade.classNumber = 3;
    // Question 2 has no entry, yet gets an empty q2 column because the question list names it.
    page.grade.answers = {{1, {2}}, {3, {2, 4}}};
    page.grade.score = 6.5;
    page.grade.spots = {{"q3", RowDoubt::Double, {}}, {"number", RowDoubt::Blank, {}}};
    const ScoreTable table = MakeScoreTable({page}, {1, 2, 3});
    EXPECT_EQ(table.header, (std::vector<std::string>{"file", "page", "class", "number", "form",
                                                      "q1", "q2", "q3", "score", "check"}));
    ASSERT_EQ(table.rows.size(), 1u);
    std::vector<std::string> texts;
    for (const ScoreCell& cell : table.rows[0]) {
        texts.push_back(cell.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"scans, week 3.pdf", "2", "3", "", "B", "2", "",
                                               "2,4", "6.5", "q3 number"}));
    // Column 5 is q1, a single choice and so numeric; column 7 is q3, whose "2,4" is text only.
    EXPECT_EQ(table.rows[0][5].number, 2.0);
    EXPECT_FALSE(table.rows[0][7].number);

    const std::string path =
        (std::filesystem::temp_directory_path() / "quorvane-score-table.csv").string();
    ASSERT_TRUE(WriteScoresCsv(path, table));
    // The literal breaks after \xBF because the f of "file" would otherwise extend the hex escape.
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF"
                                   "file,page,class,number,form,q1,q2,q3,score,check\r\n"
                                   "\"scans, week 3.pdf\",2,3,,B,2,,\"2,4\",6.5,q3 number\r\n");
    std::filesystem::remove(path);
    EXPECT_FALSE(WriteScoresCsv("/nonexistent-folder/scores.csv", table));
}

} // namespace
} // namespace quorvane
