/*
 * Checks the path from a list of exam entries to the grids of a blueprint. The tests build a small
 * list, join it with an optional answer key and form numberings through MakeBlueprintTable, and
 * compare the rows. They then pass such tables to SummarizeBlueprint and SummaryGrids for the
 * totals, or to BlueprintGrid for the listing by question. SampleList feeds four of the six tests,
 * so changing one of its entries shifts expected counts, points and shares in several places. The
 * remaining two check the words, stars and points text on their own.
 */
#include "blueprint/BlueprintTable.h"
#include "blueprint/BlueprintSummary.h"
#include "blueprint/TableGrid.h"

#include "exam/ExamEntry.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::LoadEntry;

// Five questions: two areas, every format, levels d1..d4 and one unknown, points from the
// entry, from the key and from neither.
ExamList SampleList() {
    ExamList list;
    // The area name is shared with the next entry, and the other three share another, so grouping
    // by area must merge neighbours into groups of 2 and 3.
    list.push_back(
        LoadEntry(uR"({"exam_key": 11, "exam_code": "M4-1-01", "pat_name": "피타고라스의 정리",
        "difficulty": "d1", "points": 3,
        "answer_type_list": [{"answer_type": "obj", "answer_print_height": 100}]})"));
    // No points here: a test that passes a key line for question 2 gets them from there, and one
    // that passes no key counts this question as lacking points.
    list.push_back(
        LoadEntry(uR"({"exam_key": 12, "exam_code": "M4-1-02", "pat_name": "피타고라스의 정리",
        "difficulty": "d2", "answer_type_list": [{"answer_type": "sbj"}]})"));
    list.push_back(LoadEntry(uR"({"exam_key": 13, "exam_code": "M4-2-01", "pat_name": "닮음",
        "difficulty": "d3", "points": 4.5, "answer_type_list": [{"answer_type": "des"}]})"));
    list.push_back(LoadEntry(uR"({"exam_key": 14, "exam_code": "M4-2-02", "pat_name": "닮음",
        "difficulty": "d4", "answer_type_list": [{"answer_type": "obj"}]})"));
    // Neither "hard" nor "essay" is a recognised value, so this one entry exercises the unknown
    // level and the unknown format together.
    list.push_back(LoadEntry(uR"({"exam_key": 15, "exam_code": "M4-2-03", "pat_name": "닮음",
        "difficulty": "hard", "answer_type_list": [{"answer_type": "essay"}]})"));
    return list;
}

TEST(BlueprintTableTest, RowsCarryEveryColumnInListOrder) {
    const ExamList list = SampleList();
    // In each key line the first number is the question and the third its points, and the lines
    // need not be in question order. Questions 3 and 5 have no line, which the parser accepts for
    // a count of 5.
    const AnswerKeyRead read = ParseAnswerKey("2 1 2\n4 3 5\n1 2 9\n", 5);
    // Must stop the test on failure, because the key is dereferenced on the next line.
    ASSERT_TRUE(read.key) << read.error;
    const AnswerKey& key = *read.key;
    // A form's list is indexed by question: B형 puts question 1 at 3, question 2 at 1, question 3
    // at 2 and question 4 at 5. Its list is one short on purpose, leaving question 5 without a
    // number.
    const std::vector<FormNumbers> forms{{"A형", {1, 2, 3, 4, 5}}, {"B형", {3, 1, 2, 5}}};
    const BlueprintTable table = MakeBlueprintTable(list, "중간고사", &key, forms);
    // Fatal on a mismatch, since the loop below uses the row index to read the five expected
    // entries.
    ASSERT_EQ(table.rows.size(), 5u);
    EXPECT_EQ(table.title, "중간고사");
    EXPECT_EQ(table.formNames, (std::vector<std::string>{"A형", "B형"}));

    struct Expected {
        const char* area;
        const char* code;
        QuestionFormat format;
        QuestionLevel level;
        std::optional<double> points;
        std::vector<int> forms;
    };
    const Expected expected[] = {
        // The entry's points win over the key's 9.
        {"피타고라스의 정리", "M4-1-01", QuestionFormat::Choice, QuestionLevel::Low, 3.0, {1, 3}},
        {"피타고라스의 정리", "M4-1-02", QuestionFormat::Short, QuestionLevel::Middle, 2.0, {2, 1}},
        {"닮음", "M4-2-01", QuestionFormat::Descriptive, QuestionLevel::High, 4.5, {3, 2}},
        {"닮음", "M4-2-02", QuestionFormat::Choice, QuestionLevel::Highest, 5.0, {4, 5}},
        // No points anywhere; a form without its number gives 0.
        {"닮음", "M4-2-03", QuestionFormat::Unknown, QuestionLevel::Unknown, std::nullopt, {5, 0}},
    };
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        SCOPED_TRACE(i);
        const BlueprintRow& row = table.rows[i];
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        EXPECT_EQ(row.contentArea, expected[i].area);
        EXPECT_EQ(row.code, expected[i].code);
        EXPECT_EQ(row.format, expected[i].format);
        EXPECT_EQ(row.level, expected[i].level);
        // Compared as optionals, so a question without points must be empty; a value of 0 would
        // fail.
        EXPECT_EQ(row.points, expected[i].points);
        EXPECT_EQ(row.formNumbers, expected[i].forms);
    }
    // Only the first has an answer image with a height: 100 image units at the paper's width.
    EXPECT_NE(table.rows[0].answerImagePath.find("ek-11/11-print-obj-answer.png"),
              std::string::npos);
    // The aspect is height over width: 100 units times 0.228815 is 22.8815, divided by the width
    // 235.222 gives about 0.0973.
    EXPECT_NEAR(table.rows[0].answerAspect, 100 * 0.228815 / 235.222, 1e-6);
    // The second entry gives no print height, and that is reported as 0.
    EXPECT_EQ(table.rows[1].answerAspect, 0.0);
}

TEST(BlueprintTableTest, WordsAndStarsOfFormatsAndLevels) {
    EXPECT_EQ(FormatWord(FormatOfAnswerType("obj")), "선택형");
    EXPECT_EQ(FormatWord(FormatOfAnswerType("sbj")), "단답형");
    EXPECT_EQ(FormatWord(FormatOfAnswerType("des")), "서술형");
    // Matching is case-sensitive: the capitals fall through to the unknown format, whose word is
    // empty.
    EXPECT_EQ(FormatWord(FormatOfAnswerType("OBJ")), "");
    struct Row {
        const char* difficulty;
        const char* word;
        const char* stars;
    };
    const Row rows[] = {{"d1", "하", "★"},      {"d2", "중", "★★"}, {"d3", "상", "★★★"},
                        {"d4", "최상", "★★★★"}, {"d5", "", ""},     {"", "", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.difficulty);
        // Goes through the level rather than straight from the text, so "d5" and the empty string
        // both have to end in a level with no word and no stars.
        const QuestionLevel level = LevelOfDifficulty(row.difficulty);
        EXPECT_EQ(LevelWord(level), row.word);
        EXPECT_EQ(LevelStars(level), row.stars);
    }
}

TEST(BlueprintTableTest, PointsAreWrittenAsATeacherWritesThem) {
    // At most two decimals are kept and trailing zeros are dropped: 10/3 becomes 3.33, while 3.5
    // stays 3.5 and 4 has no decimal point.
    const std::pair<double, const char*> rows[] = {{4, "4"}, {3.5, "3.5"},       {2.25, "2.25"},
                                                   {0, "0"}, {10.0 / 3, "3.33"}, {100, "100"}};
    for (const auto& [points, text] : rows) {
        EXPECT_EQ(PointsText(points), text);
    }
}

TEST(BlueprintSummaryTest, CountsAndPointsByFormatLevelAndArea) {
    const ExamList list = SampleList();
    const AnswerKeyRead read = ParseAnswerKey("2 1 2\n4 3 5\n", 5);
    ASSERT_TRUE(read.key) << read.error;
    const AnswerKey& key = *read.key;
    const BlueprintSummary summary = SummarizeBlueprint(MakeBlueprintTable(list, "", &key, {}));
    EXPECT_EQ(summary.total.count, 5);
    EXPECT_DOUBLE_EQ(summary.total.points, 3 + 2 + 4.5 + 5);
    // Question 5 has points in neither the entry nor the key. It still counts among the 5
    // questions but adds nothing to the 14.5 points.
    EXPECT_EQ(summary.withoutPoints, 1);
    // Choice: d1 (3 points) and d4 (5 points).
    EXPECT_EQ(summary.byFormat[0].count, 2);
    EXPECT_DOUBLE_EQ(summary.byFormat[0].points, 8);
    // The first index is the format and the second the level, both with the unknown case last:
    // formats run 0 to 3 and levels 0 to 4.
    EXPECT_EQ(summary.byFormatLevel[0][0].count, 1);
    EXPECT_EQ(summary.byFormatLevel[0][3].count, 1);
    EXPECT_EQ(summary.byFormatLevel[0][1].count, 0);
    EXPECT_EQ(summary.byFormatLevel[3][4].count, 1); // unknown format, unknown level
    EXPECT_EQ(summary.byLevel[2].count, 1);
    EXPECT_DOUBLE_EQ(summary.byLevel[2].points, 4.5);
    // Areas keep the order in which the list first names them.
    ASSERT_EQ(summary.byContentArea.size(), 2u);
    EXPECT_EQ(summary.byContentArea[0].contentArea, "피타고라스의 정리");
    EXPECT_EQ(summary.byContentArea[0].cell.count, 2);
    EXPECT_DOUBLE_EQ(summary.byContentArea[0].cell.points, 5);
    EXPECT_EQ(summary.byContentArea[1].contentArea, "닮음");
    EXPECT_EQ(summary.byContentArea[1].cell.count, 3);
    // 4.5 from the entry of question 3 plus 5 from the key for question 4; question 5 adds none.
    EXPECT_DOUBLE_EQ(summary.byContentArea[1].cell.points, 9.5);
}

TEST(BlueprintSummaryTest, GridsShowTotalsSharesAndUnknownsOnlyWhenUsed) {
    const ExamList list = SampleList();
    const std::vector<TableGrid> grids =
        SummaryGrids(SummarizeBlueprint(MakeBlueprintTable(list, "", nullptr, {})));
    ASSERT_EQ(grids.size(), 3u);
    const TableGrid& counts = grids[0];
    std::vector<std::string> headers;
    for (const GridColumn& column : counts.columns) {
        headers.push_back(column.header);
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"문항 형식", "하", "중", "상", "최상", "미정",
                                                 "계", "비율"}));
    ASSERT_EQ(counts.rows.size(), 6u); // three formats, 기타, 계, 비율
    // The cells are the format, the five level counts, the total and the share: 2 of 5 questions
    // is 40.0%.
    EXPECT_EQ(counts.rows[0].cells,
              (std::vector<std::string>{"선택형", "1", "0", "0", "1", "0", "2", "40.0%"}));
    EXPECT_EQ(counts.rows[3].cells[0], "기타");
    EXPECT_EQ(counts.rows[4].cells,
              (std::vector<std::string>{"계", "1", "1", "1", "1", "1", "5", "100.0%"}));
    EXPECT_TRUE(counts.rows[4].total);
    // The last row holds each level's share of the questions, here 1 of 5 for the lowest level.
    EXPECT_EQ(counts.rows[5].cells[1], "20.0%");
    // Points from the entries only: 3 and 4.5 of 7.5; three questions lack points.
    EXPECT_NE(grids[1].caption.find("3문항"), std::string::npos);
    // Cell 6 is the total column, after the format name and five levels; cell 7 is the share,
    // where the descriptive row has 4.5 of 7.5 points, or 60.0%.
    EXPECT_EQ(grids[1].rows[4].cells[6], "7.5");
    EXPECT_EQ(grids[1].rows[2].cells[7], "60.0%");
    const TableGrid& areas = grids[2];
    ASSERT_EQ(areas.rows.size(), 3u);
    // The two shares agree by coincidence: 3 of 5 questions and 4.5 of 7.5 points are both 60.0%.
    EXPECT_EQ(areas.rows[1].cells,
              (std::vector<std::string>{"닮음", "3", "60.0%", "4.5", "60.0%"}));
    EXPECT_EQ(areas.rows[2].cells,
              (std::vector<std::string>{"계", "5", "100.0%", "7.5", "100.0%"}));

    // Without unknown formats or levels, neither column nor row shows.
    ExamList known;
    known.push_back(LoadEntry(
        uR"({"difficulty": "d2", "points": 2, "answer_type_list": [{"answer_type": "obj"}]})"));
    const std::vector<TableGrid> plain =
        SummaryGrids(SummarizeBlueprint(MakeBlueprintTable(known, "", nullptr, {})));
    // Seven columns are the format, four levels, total and share. Five rows are three formats,
    // total and share, so known formats keep their row even with no questions.
    EXPECT_EQ(plain[0].columns.size(), 7u);
    EXPECT_EQ(plain[0].rows.size(), 5u);
    // The one question has points, so the caption has no exclusion to mention.
    EXPECT_EQ(plain[1].caption.find("제외"), std::string::npos);
}

TEST(BlueprintGridTest, RowCellsAndFormColumns) {
    const ExamList list = SampleList();
    // B형 reverses the order, so question 1 shows 5 and question 5 shows 1 in the last column.
    const std::vector<FormNumbers> forms{{"A형", {1, 2, 3, 4, 5}}, {"B형", {5, 4, 3, 2, 1}}};
    const TableGrid grid = BlueprintGrid(MakeBlueprintTable(list, "", nullptr, forms));
    std::vector<std::string> headers;
    for (const GridColumn& column : grid.columns) {
        headers.push_back(column.header);
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"번호", "내용 영역", "문항 코드", "문항 형식",
                                                 "난이도", "배점", "정답", "A형", "B형"}));
    ASSERT_EQ(grid.rows.size(), 5u);
    EXPECT_EQ(grid.rows[0].cells, (std::vector<std::string>{"1", "피타고라스의 정리", "M4-1-01",
                                                            "선택형", "★ 하", "3", "", "1", "5"}));
    // Unknown format, unknown level and absent points give empty cells, not zeros or placeholder
    // words.
    EXPECT_EQ(grid.rows[4].cells,
              (std::vector<std::string>{"5", "닮음", "M4-2-03", "", "", "", "", "5", "1"}));
    // The answer column is an image column: its cell text stays empty and the picture's path
    // travels on the row instead.
    EXPECT_FALSE(grid.rows[0].imagePath.empty());
    EXPECT_TRUE(grid.columns[6].image);
    EXPECT_EQ(grid.columns[4].face, CellFace::Marks);
}

} // namespace
} // namespace quorvane
