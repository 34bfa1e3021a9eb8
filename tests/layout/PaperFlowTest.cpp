// The flow of the student paper, the solutions booklet and the answer key, with fake pages.
#include "layout/QuestionFlow.h"

#include "support/FlowRecords.h"
#include "layout/PaperGeometry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::FakePages;
using testing::MakeQuestion;
using testing::SectionHeights;

constexpr float kFirstTop = 654.654f;
constexpr float kLaterTop = 768.014f;
constexpr FlowOptions kAll{true, true};

struct Entry {
    SectionHeights heights;
    std::int32_t textKey = 0;
    std::int32_t textHeight = 0;
};

struct Laid {
    ExamList list;
    FakePages pages;
};

Laid LayOut(const PaperDescription& paper, const std::vector<Entry>& entries) {
    Laid laid;
    for (const Entry& entry : entries) {
        laid.list.push_back(MakeQuestion(entry.heights, entry.textKey, entry.textHeight));
    }
    LayOutQuestions(laid.list, paper, kAll, laid.pages);
    return laid;
}

int Column(const PaperDescription& paper, const SectionPlacement& placement) {
    return ColumnOf(*paper.grid, placement.x);
}

TEST(PaperFlowTest, StudentPaperLaysEachRunsTextOnceWithItsFirstQuestion) {
    const std::vector<Entry> entries = {
        {{100.0f}},        {{80.0f}, 7, 120}, {{80.0f}, 7, 120}, {{80.0f}, 7, 120},
        {{80.0f}, 8, 100}, {{80.0f}},         {{80.0f}, 8, 100},
    };
    Laid laid = LayOut(StudentPaper(), entries);
    // Questions 2, 5 and 7 start a run; 3 and 4 continue the run of 2.
    const std::vector<bool> hasText = {false, true, false, false, true, false, true};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("question " + std::to_string(i + 1));
        const CExamInfo& question = *laid.list[i];
        const SectionPlacement* text = question.GetPlacement("text");
        EXPECT_EQ(text != nullptr, hasText[i]);
        ASSERT_NE(question.GetPlacement("exam"), nullptr);
        EXPECT_EQ(question.GetPlacement("answer"), nullptr);
        EXPECT_EQ(question.GetPlacement("explain"), nullptr);
        if (text != nullptr) {
            const SectionPlacement& exam = *question.GetPlacement("exam");
            EXPECT_EQ(text->pageNumber, exam.pageNumber);
            EXPECT_EQ(Column(StudentPaper(), *text), Column(StudentPaper(), exam));
            EXPECT_GT(text->y, exam.y);
        }
    }
}

TEST(PaperFlowTest, TextMovesOnWithItsQuestionWhereTheTeacherPaperSplitsThem) {
    // After a 350-point question, 120 points of text fit the left column of page 1 but text,
    // gap and a 100-point question do not.
    const std::vector<Entry> entries = {{{350.0f}}, {{100.0f}, 3, 120}};
    struct Row {
        std::string name;
        const PaperDescription* paper;
        float textX;
        float textY;
    };
    const std::vector<Row> rows = {
        {"teacher: the text stays, the question moves", &TeacherPaper(), 48.178f, 0.0f},
        {"student: both move to the right column", &StudentPaper(), 311.7405f, kFirstTop - 120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Laid laid = LayOut(*row.paper, entries);
        const SectionPlacement* text = laid.list[1]->GetPlacement("text");
        const SectionPlacement* exam = laid.list[1]->GetPlacement("exam");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(exam, nullptr);
        EXPECT_EQ(text->x, row.textX);
        EXPECT_EQ(exam->pageNumber, 1);
        EXPECT_EQ(Column(*row.paper, *exam), 1);
        if (row.paper == &StudentPaper()) {
            EXPECT_EQ(text->y, row.textY);
            EXPECT_EQ(Column(*row.paper, *text), 1);
        } else {
            EXPECT_EQ(Column(*row.paper, *text), 0);
        }
    }
}

TEST(PaperFlowTest, SolutionsKeepAnswerAndExplanationInOneColumnBesideTheNumber) {
    // The second question's answer fits under the first one, its explanation does not.
    const std::vector<Entry> entries = {{{100.0f, 0.0f, 20.0f, 400.0f}},
                                        {{100.0f, 0.0f, 20.0f, 200.0f}}};
    Laid laid = LayOut(SolutionsPaper(), entries);
    const float scale = kSolutionsImageScale;
    const float indentedLeft = 74.0342712f;
    const float indentedRight = 337.596771f;
    const CExamInfo& first = *laid.list[0];
    ASSERT_NE(first.GetPlacement("answer"), nullptr);
    EXPECT_EQ(first.GetPlacement("exam"), nullptr);
    EXPECT_EQ(first.GetPlacement("answer")->x, indentedLeft);
    EXPECT_EQ(first.GetPlacement("answer")->scale, scale);
    EXPECT_FLOAT_EQ(first.GetPlacement("answer")->y, kFirstTop - 20.0f * scale);
    EXPECT_EQ(first.GetPlacement("explain")->x, indentedLeft);

    const CExamInfo& second = *laid.list[1];
    ASSERT_NE(second.GetPlacement("answer"), nullptr);
    ASSERT_NE(second.GetPlacement("explain"), nullptr);
    EXPECT_EQ(second.GetPlacement("answer")->x, indentedRight);
    EXPECT_EQ(second.GetPlacement("answer")->y, kFirstTop - 20.0f * scale);
    EXPECT_EQ(second.GetPlacement("explain")->x, indentedRight);
    EXPECT_EQ(second.GetPlacement("explain")->pageNumber, 1);
}

TEST(PaperFlowTest, KeyFillsItsColumnsInOrderThenANewPage) {
    // 300 answers of 14.19 points (a print height of 62): each row takes the answer scaled
    // to the key's column, at least a row, and one gap step.
    std::vector<Entry> entries(300, Entry{{100.0f, 0.0f, 14.19f, 50.0f}});
    Laid laid = LayOut(KeyPaper(), entries);
    const PaperDescription& key = KeyPaper();
    const float row =
        std::max(14.19f * kKeyImageScale, kKeyRowHeight) + static_cast<float>(kKeyGapStep);
    const int firstColumnRows = static_cast<int>((kFirstTop - 65.182) / row);
    int expectedPage = 1;
    int expectedColumn = 0;
    float previousY = 1e9f;
    for (std::size_t i = 0; i < laid.list.size(); ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        const SectionPlacement* answer = laid.list[i]->GetPlacement("answer");
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(laid.list[i]->GetPlacement("explain"), nullptr);
        EXPECT_EQ(laid.list[i]->GetPlacement("exam"), nullptr);
        EXPECT_EQ(answer->scale, kKeyImageScale);
        EXPECT_GE(static_cast<double>(answer->y), 65.182);
        const int column = Column(key, *answer);
        if (answer->y > previousY) { // a new column starts at the top
            ++expectedColumn;
            if (expectedColumn == kKeyColumns) {
                expectedColumn = 0;
                ++expectedPage;
            }
        }
        EXPECT_EQ(column, expectedColumn);
        EXPECT_EQ(answer->pageNumber, expectedPage);
        EXPECT_EQ(answer->x, static_cast<float>(key.grid->edges[static_cast<std::size_t>(column)] +
                                                kKeyNumberIndent));
        previousY = answer->y;
    }
    // The first column holds about as many rows as its height allows.
    const SectionPlacement* lastInFirst =
        laid.list[static_cast<std::size_t>(firstColumnRows - 1)]->GetPlacement("answer");
    EXPECT_EQ(Column(key, *lastInFirst), 0);
    // 42 rows in each of page 1's three columns, 50 in each of the later pages' columns.
    EXPECT_EQ(laid.pages.count, 3);
    EXPECT_EQ(expectedPage, 3);
    EXPECT_EQ(laid.list[125]->GetPlacement("answer")->pageNumber, 1);
    EXPECT_EQ(laid.list[126]->GetPlacement("answer")->pageNumber, 2);
}

TEST(PaperFlowTest, ExactPapersKeepEveryBlockAboveTheBottomRule) {
    std::mt19937 random(20240607u);
    std::uniform_real_distribution<float> height(0.0f, 260.0f);
    std::uniform_int_distribution<int> text(0, 3);
    std::vector<Entry> entries;
    for (int i = 0; i < 200; ++i) {
        const int key = text(random);
        entries.push_back({{height(random), height(random) / 2, height(random) / 4, height(random)},
                           key,
                           key > 0 ? 100 + key * 40 : 0});
    }
    for (const PaperDescription* paper : {&StudentPaper(), &SolutionsPaper(), &KeyPaper()}) {
        Laid laid = LayOut(*paper, entries);
        for (std::size_t i = 0; i < laid.list.size(); ++i) {
            for (const char* name : {"text", "exam", "obj", "answer", "explain"}) {
                if (const SectionPlacement* placement = laid.list[i]->GetPlacement(name)) {
                    SCOPED_TRACE("question " + std::to_string(i + 1) + " " + name);
                    EXPECT_GE(static_cast<double>(placement->y), 65.182);
                    const double top = placement->pageNumber == 1 ? kFirstTop : kLaterTop;
                    EXPECT_LE(static_cast<double>(placement->y), top);
                }
            }
        }
    }
}

TEST(PaperFlowTest, KeyGridColumnsAndDividers) {
    const ColumnGrid& grid = *KeyPaper().grid;
    ASSERT_EQ(grid.count, kKeyColumns);
    for (int column = 0; column < grid.count; ++column) {
        SCOPED_TRACE(column);
        const auto c = static_cast<std::size_t>(column);
        EXPECT_EQ(ColumnOf(grid, static_cast<float>(grid.edges[c])), column);
        EXPECT_EQ(ColumnOf(grid, static_cast<float>(grid.edges[c] + grid.indent)), column);
        // An answer image ends before the next divider (or the rules' right end).
        const double right = column + 1 < grid.count ? grid.dividers[c] : 544.129;
        EXPECT_LE(grid.edges[c] + grid.indent + 235.222 * kKeyImageScale, right);
    }
    const ColumnGrid& two = *TeacherPaper().grid;
    EXPECT_EQ(ColumnOf(two, 297.5705f), 0);
    EXPECT_EQ(ColumnOf(two, 311.7405f), 1);
}

} // namespace
} // namespace quorvane
