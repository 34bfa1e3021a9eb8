#include "grade/ItemAnalysis.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

AnswerKey KeyOf(std::initializer_list<KeyEntry> entries) {
    AnswerKey key;
    for (const KeyEntry& entry : entries) {
        key.entries[entry.list] = entry;
    }
    return key;
}

TEST(ItemAnalysisTest, CountsChoicesCorrectRatesAndDiscrimination) {
    // Scores need not be what the answers give: the analysis takes them as graded.
    const std::vector<GradedAnswers> sheets = {
        {10.0, {{1, {2}}, {2, {1, 3}}, {3, {5}}, {4, {1}}}},
        {8.0, {{1, {2}}, {2, {4}}, {3, {5}}, {4, {1}}}},
        {6.0, {{1, {3}}, {2, {3}}, {3, {}}}},
        {4.0, {{1, {}}, {2, {1}}, {3, {2}}}},
    };
    const AnswerKey key = KeyOf({{1, {2}, 1.0}, {2, {1, 3}, 1.0}, {4, {2}, 1.0}});
    const std::vector<ItemStats> items = AnalyseItems(sheets, key, {1, 2, 3, 4}, 5);
    ASSERT_EQ(items.size(), 4u);

    struct Row {
        int list;
        int sheets;
        std::vector<int> counts;
        int blank;
        int multiple;
        std::optional<double> correctRate;
        std::optional<double> discrimination;
    };
    // Four sheets: groups of one (27 % of 4, rounded, at least one).
    const Row rows[] = {
        {1, 4, {0, 2, 1, 0, 0}, 1, 0, 0.5, 1.0},
        {2, 4, {2, 0, 2, 1, 0}, 0, 1, 0.75, 0.0}, // both of two right choices: right
        {3, 4, {0, 1, 0, 0, 2}, 1, 0, std::nullopt, std::nullopt}, // no key line
        {4, 2, {2, 0, 0, 0, 0}, 0, 0, 0.0, 0.0},                   // only on two sheets
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("question " + std::to_string(rows[i].list));
        EXPECT_EQ(items[i].list, rows[i].list);
        EXPECT_EQ(items[i].sheets, rows[i].sheets);
        EXPECT_EQ(items[i].choiceCounts, rows[i].counts);
        EXPECT_EQ(items[i].blank, rows[i].blank);
        EXPECT_EQ(items[i].multiple, rows[i].multiple);
        EXPECT_EQ(items[i].correctRate, rows[i].correctRate);
        EXPECT_EQ(items[i].discrimination, rows[i].discrimination);
    }
}

TEST(ItemAnalysisTest, TopAndBottomGroupsAreTwentySevenPercentByScore) {
    // Ten sheets, listed out of score order: the groups are the three best and three worst.
    std::vector<GradedAnswers> sheets;
    const double scores[] = {5, 9, 1, 7, 3, 10, 2, 8, 4, 6};
    for (const double score : scores) {
        // Right (choice 1) on the sheets scoring 8 and up, and on the one scoring 2.
        const bool right = score >= 8 || score == 2;
        sheets.push_back({score, {{1, {right ? 1 : 2}}}});
    }
    const std::vector<ItemStats> items = AnalyseItems(sheets, KeyOf({{1, {1}, 1.0}}), {1}, 4);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(*items[0].correctRate, 0.4);
    EXPECT_DOUBLE_EQ(*items[0].discrimination, 1.0 - 1.0 / 3.0);
}

} // namespace
} // namespace quorvane
