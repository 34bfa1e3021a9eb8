// The flow of the student paper, the solutions booklet and the answer key, with fake pages.
#include "layout/QuestionFlow.h"

#include "support/FlowRecords.h"
#include "layout/PaperGeometry.h"

#include <gtest/gtest.h>

#include <functional>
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

Laid LayOut(const PaperDescription& paper, const std::vector<Entry>& entries,
            const FlowOptions& options = kAll) {
    Laid laid;
    for (const Entry& entry : entries) {
        laid.list.push_back(MakeQuestion(entry.heights, entry.textKey, entry.textHeight));
    }
    LayOutQuestions(laid.list, paper, options, laid.pages);
    return laid;
}

constexpr double kBottom = 65.182; // the lowest a block's lower edge may stand
constexpr double kGap = 11.336;    // one gap step of the two-column papers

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

TEST(PaperFlowTest, AKeptRunThatFitsWithLessRoomThanItsLastGapStays) {
    // The second question's run starts below the first question; it fits the rest of the left
    // column with one point to spare, or is one point too tall. Its last gap is not part of it.
    const float scale = kSolutionsImageScale;
    struct Row {
        std::string name;
        const PaperDescription* paper;
        // The second question with its last block `last` points high.
        std::function<std::vector<Entry>(float last)> entries;
        float firstHeight; // of the run's first block as drawn
        double firstGap;   // between the run's two blocks
        double lastScale;  // of the last block
        const char* first; // the run's blocks
        const char* second;
    };
    const std::vector<Row> rows = {
        {"student: shared text and question", &StudentPaper(),
         [](float last) {
             return std::vector<Entry>{{{100.0f}}, {{last}, 5, 200}};
         },
         200.0f, kGap, 1.0, "text", "exam"},
        {"solutions: answer and explanation", &SolutionsPaper(),
         [](float last) {
             return std::vector<Entry>{{{100.0f, 0.0f, 20.0f, 100.0f}},
                                       {{100.0f, 0.0f, 20.0f, last}}};
         },
         20.0f * scale, kGap, scale, "answer", "explain"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Where the run starts: the top of its first block when a short run is laid.
        Laid probe = LayOut(*row.paper, row.entries(100.0f));
        const SectionPlacement* probeFirst = probe.list[1]->GetPlacement(row.first);
        ASSERT_NE(probeFirst, nullptr);
        ASSERT_EQ(Column(*row.paper, *probeFirst), 0);
        const double top = static_cast<double>(probeFirst->y) + row.firstHeight;
        const double room = top - kBottom - row.firstHeight - row.firstGap;
        for (const double spare : {1.0, -1.0}) {
            SCOPED_TRACE("spare room " + std::to_string(spare));
            const auto last = static_cast<float>((room - spare) / row.lastScale);
            Laid laid = LayOut(*row.paper, row.entries(last));
            const SectionPlacement* first = laid.list[1]->GetPlacement(row.first);
            const SectionPlacement* second = laid.list[1]->GetPlacement(row.second);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            const int column = spare > 0.0 ? 0 : 1;
            EXPECT_EQ(first->pageNumber, 1);
            EXPECT_EQ(second->pageNumber, 1);
            EXPECT_EQ(Column(*row.paper, *first), column);
            EXPECT_EQ(Column(*row.paper, *second), column);
            if (spare > 0.0) {
                EXPECT_FLOAT_EQ(first->y, probeFirst->y);
                EXPECT_NEAR(static_cast<double>(second->y), kBottom + spare, 1e-3);
            }
        }
    }
}

TEST(PaperFlowTest, ABlockRaisedToItsMinimumHangsFromTheTopOfItsRoom) {
    // The marks hang from a block's top edge: a short block stands at the top of the room
    // it is given, never at the bottom, just below the minimum's threshold and just above.
    struct Row {
        std::string name;
        const PaperDescription* paper;
        const char* section;
        float drawn;     // the block's height as drawn
        float room;      // the room it takes in its column
        double gapAfter; // to the next question's block, all gaps together
    };
    const float key = kKeyImageScale;
    const std::vector<Row> rows = {
        {"student, well below", &StudentPaper(), "exam", 40.0f, 90.0f, 6 * kGap},
        {"student, just below the minimum", &StudentPaper(), "exam", 90.0f - 0.01f, 90.0f,
         6 * kGap},
        // Laid 90 points, drawn taller: the room is what it is drawn in.
        {"student, between the minimum and the threshold", &StudentPaper(), "exam", 90.5f, 90.5f,
         6 * kGap},
        {"student, just above the threshold", &StudentPaper(), "exam", 90.69f, 90.69f, 6 * kGap},
        {"key, well below", &KeyPaper(), "answer", 5.0f, kKeyRowHeight, kKeyGapStep},
        {"key, just below", &KeyPaper(), "answer", kKeyRowHeight - 0.01f, kKeyRowHeight,
         kKeyGapStep},
        {"key, just above", &KeyPaper(), "answer", kKeyRowHeight + 0.01f, kKeyRowHeight + 0.01f,
         kKeyGapStep},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool isKey = row.paper == &KeyPaper();
        const float printHeight = isKey ? row.drawn / key : row.drawn;
        const SectionHeights heights =
            isKey ? SectionHeights{100.0f, 0.0f, printHeight, 0.0f} : SectionHeights{printHeight};
        const SectionHeights next =
            isKey ? SectionHeights{100.0f, 0.0f, 30.0f / key, 0.0f} : SectionHeights{100.0f};
        Laid laid = LayOut(*row.paper, {{heights}, {next}});
        const SectionPlacement* first = laid.list[0]->GetPlacement(row.section);
        const SectionPlacement* second = laid.list[1]->GetPlacement(row.section);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(static_cast<double>(first->y), kFirstTop - row.drawn, 1e-3);
        // The next block starts below the whole room and the gaps.
        const float nextDrawn = isKey ? 30.0f : 100.0f;
        EXPECT_NEAR(static_cast<double>(second->y) + nextDrawn, kFirstTop - row.room - row.gapAfter,
                    1e-3);
    }
}

TEST(PaperFlowTest, ARunKeptWithAStepThatIsNotLaidOutKeepsItsBlocks) {
    // Answers without explanations: the answer is kept with a step that is left out. Answers
    // of about 150 points fill several columns, so that some end a column and the next start
    // another.
    const int count = 40;
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back({{100.0f, 0.0f, 150.0f + static_cast<float>(i % 7), 80.0f}});
    }
    const FlowOptions answersOnly{true, false};
    // A description whose last step itself keeps with the next.
    const SectionStep keptQuestion[] = {
        {"text", 1, false, 235.222, 1.0f, 0.0f, 0.0, true},
        {"question", 2, true, 209.365725, 1.0f, 90.0f, 90.688, true, true},
    };
    PaperDescription lastKept = StudentPaper();
    lastKept.steps = keptQuestion;
    struct Row {
        std::string name;
        const PaperDescription* paper;
        FlowOptions options;
        const char* section;
    };
    for (const Row& row : {Row{"solutions, answers only", &SolutionsPaper(), answersOnly, "answer"},
                           Row{"last step kept with the next", &lastKept, kAll, "exam"}}) {
        SCOPED_TRACE(row.name);
        Laid laid = LayOut(*row.paper, entries, row.options);
        int previousPage = 1;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE("question " + std::to_string(i + 1));
            const SectionPlacement* block =
                laid.list[static_cast<std::size_t>(i)]->GetPlacement(row.section);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(laid.list[static_cast<std::size_t>(i)]->GetPlacement("explain"), nullptr);
            EXPECT_GE(static_cast<double>(block->y), kBottom);
            EXPECT_GE(block->pageNumber, previousPage);
            previousPage = block->pageNumber;
        }
        EXPECT_GT(laid.pages.count, 1);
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
