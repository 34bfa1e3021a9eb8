#include "layout/QuestionFlow.h"

#include "support/FlowRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::FakePages;
using testing::MakeQuestion;
using testing::SectionHeights;

// Indented edges: edge and indent added in double, rounded once to float.
constexpr float kIndentedLeft = 74.0342712f;
constexpr float kIndentedRight = 337.596771f;
constexpr float kFirstTop = 654.654f;
constexpr float kLaterTop = 768.014f;

// A print height of the exam list in points, rounded as the record rounds it.
float Points(int printHeight) {
    return static_cast<float>(printHeight * 0.228815);
}

float AfterGap(float y, int steps) {
    LayoutCursor cursor{0.0f, y};
    MakeGap(cursor, steps, TeacherPaper().gapStep);
    return cursor.y;
}

struct Laid {
    ExamList list;
    FakePages pages;
};

Laid LayOut(std::vector<SectionHeights> heights, FlowOptions options = {}) {
    Laid laid;
    for (const SectionHeights& h : heights) {
        laid.list.push_back(MakeQuestion(h));
    }
    LayOutQuestions(laid.list, TeacherPaper(), options, laid.pages);
    return laid;
}

void ExpectPlacement(const SectionPlacement* placement, std::int32_t page, float x, float y) {
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->page, FakePages::Handle(page));
    EXPECT_EQ(placement->pageNumber, page);
    EXPECT_EQ(placement->x, x);
    EXPECT_EQ(placement->y, y);
    EXPECT_EQ(placement->scale, 1.0f);
}

TEST(QuestionFlowTest, IndentedEdgesRoundFromTheDoubleSum) {
    EXPECT_EQ(kIndentedLeft, static_cast<float>(48.178 + 25.85627500000001));
    EXPECT_EQ(kIndentedRight, static_cast<float>(311.7405 + 25.85627500000001));
    // Adding the indent to the float edge would give another float on the left.
    EXPECT_NE(kIndentedLeft, static_cast<float>(static_cast<double>(48.178f) + 25.85627500000001));
}

TEST(QuestionFlowTest, EmptyListAddsOnePageAndRecordsNothing) {
    Laid laid = LayOut({});
    EXPECT_EQ(laid.pages.count, 1);
}

TEST(QuestionFlowTest, FirstQuestionIsPlacedFromTheTopOfTheLeftColumn) {
    struct Row {
        std::string name;
        SectionHeights heights;
        float examY;
        bool hasObjective;
        float objY;
    };
    const float exam = Points(100);
    const float obj = Points(50);
    const std::vector<Row> rows = {
        {"objective part: exam, then 10 points, then obj",
         {exam, obj},
         kFirstTop - exam,
         true,
         kFirstTop - exam - obj - 10.0f},
        {"no objective part, short: takes 90", {50.7f}, kFirstTop - 90.0f, false, 0},
        {"truncates to 90: takes 90", {90.6f}, kFirstTop - 90.0f, false, 0},
        {"truncates to 91: takes 91", {91.9f}, kFirstTop - 91.0f, false, 0},
        {"tall: takes its truncated height", {200.9f}, kFirstTop - 200.0f, false, 0},
        {"no answer type: takes 90", {0.0f}, kFirstTop - 90.0f, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Laid laid = LayOut({row.heights});
        const CExamInfo& question = *laid.list[0];
        ExpectPlacement(question.GetPlacement("exam"), 1, kIndentedLeft, row.examY);
        if (row.hasObjective) {
            ExpectPlacement(question.GetPlacement("obj"), 1, kIndentedLeft, row.objY);
        } else {
            EXPECT_EQ(question.GetPlacement("obj"), nullptr);
        }
        EXPECT_EQ(question.GetPlacement("answer"), nullptr);
        EXPECT_EQ(question.GetPlacement("explain"), nullptr);
        EXPECT_EQ(laid.pages.count, 1);
    }
}

TEST(QuestionFlowTest, GapStepsStopBeforeZero) {
    struct Row {
        std::string name;
        float y;
        int steps;
        double expected;
    };
    const std::vector<Row> rows = {
        {"four whole steps", 654.654f, 4, 654.654 - 4 * 11.336},
        {"stops when the next step reaches 0", 20.0f, 4, 20.0 - 11.336},
        {"smaller than one step: unchanged", 5.0f, 3, 5.0},
        {"at 0: unchanged", 0.0f, 1, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(AfterGap(row.y, row.steps), row.expected, 1e-4);
    }
    // 11.336 as a float lies just above the double step: one step leaves a sliver above 0
    // and the next one is refused.
    const float sliver = AfterGap(11.336f, 2);
    EXPECT_GT(sliver, 0.0f);
    EXPECT_LT(sliver, 1e-5f);
}

TEST(QuestionFlowTest, GapStepsSeparateTheSections) {
    const SectionHeights heights{100.0f, 0.0f, 30.5f, 20.5f};
    {
        SCOPED_TRACE("answers and explanations off: 6 steps between questions");
        Laid laid = LayOut({heights, heights});
        const float first = laid.list[0]->GetPlacement("exam")->y;
        EXPECT_EQ(laid.list[1]->GetPlacement("exam")->y, AfterGap(first, 6) - 100.0f);
        EXPECT_EQ(laid.list[0]->GetPlacement("answer"), nullptr);
    }
    {
        SCOPED_TRACE("all on: 2 to the answer, 1 to the explanation, 5 to the next question");
        Laid laid = LayOut({heights, heights}, FlowOptions{true, true});
        const CExamInfo& first = *laid.list[0];
        const float examY = first.GetPlacement("exam")->y;
        ExpectPlacement(first.GetPlacement("answer"), 1, 48.178f, AfterGap(examY, 2) - 30.0f);
        const float answerY = first.GetPlacement("answer")->y;
        ExpectPlacement(first.GetPlacement("explain"), 1, 48.178f, AfterGap(answerY, 1) - 20.0f);
        const float explainY = first.GetPlacement("explain")->y;
        ExpectPlacement(laid.list[1]->GetPlacement("exam"), 1, kIndentedLeft,
                        AfterGap(explainY, 5) - 100.0f);
    }
}

TEST(QuestionFlowTest, TextSectionComesFirstAtTheColumnEdgeUnscaled) {
    ExamList list;
    list.push_back(MakeQuestion({100.0f}, 7, 150));
    FakePages pages;
    LayOutQuestions(list, TeacherPaper(), {}, pages);
    const CExamInfo& question = *list[0];
    ExpectPlacement(question.GetPlacement("text"), 1, 48.178f, kFirstTop - 150.0f);
    ExpectPlacement(question.GetPlacement("exam"), 1, kIndentedLeft,
                    AfterGap(kFirstTop - 150.0f, 1) - 100.0f);
}

TEST(QuestionFlowTest, ARecordWithoutHeightsTakes90AndItsOtherSectionsNoHeight) {
    ExamList list;
    list.push_back(std::make_unique<CExamInfo>()); // no answer type: every height 0
    FakePages pages;
    LayOutQuestions(list, TeacherPaper(), FlowOptions{true, true}, pages);
    const CExamInfo& question = *list[0];
    const float examY = kFirstTop - 90.0f;
    ExpectPlacement(question.GetPlacement("exam"), 1, kIndentedLeft, examY);
    EXPECT_EQ(question.GetPlacement("obj"), nullptr);
    ExpectPlacement(question.GetPlacement("answer"), 1, 48.178f, AfterGap(examY, 2));
    ExpectPlacement(question.GetPlacement("explain"), 1, 48.178f, AfterGap(examY, 3));
}

TEST(QuestionFlowTest, FullColumnsMoveRightThenToANewPage) {
    struct Expected {
        std::int32_t page;
        float x;
        float y;
    };
    // Each 300-point question fills half a column: the second no longer fits the left one.
    const std::vector<Expected> expected = {
        {1, kIndentedLeft, kFirstTop - 300.0f},  // left column of page 1
        {1, kIndentedRight, kFirstTop - 300.0f}, // the first page's right column starts low too
        {2, kIndentedLeft, kLaterTop - 300.0f},  // left column of a new page
        {2, kIndentedLeft, AfterGap(kLaterTop - 300.0f, 6) - 300.0f},
        {2, kIndentedRight, kLaterTop - 300.0f},
    };
    Laid laid = LayOut(std::vector<SectionHeights>(expected.size(), SectionHeights{300.5f}));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("question " + std::to_string(i + 1));
        ExpectPlacement(laid.list[i]->GetPlacement("exam"), expected[i].page, expected[i].x,
                        expected[i].y);
    }
    EXPECT_EQ(laid.pages.count, 2);
}

TEST(QuestionFlowTest, FitResultIsRoundedToFloatThenComparedWithTheDoubleLimit) {
    // Found by search: after this question and 2 gap steps, a 20-point answer's fit result is
    // the float just above 65.182 (fits), or the float nearest 65.182, which lies below it
    // (does not fit, and the answer starts the right column).
    struct Row {
        std::string name;
        int examPrintHeight;
        int objPrintHeight;
        bool fits;
    };
    const float justAbove = std::nextafter(static_cast<float>(65.182), 100.0f);
    const std::vector<Row> rows = {
        {"65.1820068 fits", 1951, 395, true},
        {"65.1819992 does not", 1947, 399, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Laid laid = LayOut({{Points(row.examPrintHeight), Points(row.objPrintHeight), 20.5f}},
                           FlowOptions{true, false});
        const SectionPlacement* answer = laid.list[0]->GetPlacement("answer");
        ASSERT_NE(answer, nullptr);
        if (row.fits) {
            ExpectPlacement(answer, 1, 48.178f, justAbove);
        } else {
            ExpectPlacement(answer, 1, 311.7405f, kFirstTop - 20.0f);
        }
    }
}

TEST(QuestionFlowTest, ObjectivePartMayRunBelowTheBottomLimit) {
    // The fit test uses the question height (here 90) and not the 10 points before the
    // objective image, nor the fraction cut off by truncation. The first question leaves the
    // cursor near 160.6 points.
    Laid laid = LayOut({{426.5f}, {50.3f, 40.2f}});
    const float top = AfterGap(laid.list[0]->GetPlacement("exam")->y, 6);
    ASSERT_GE(static_cast<double>(top) - 90.0, 65.182);
    ExpectPlacement(laid.list[1]->GetPlacement("exam"), 1, kIndentedLeft, top - 50.3f);
    const SectionPlacement* obj = laid.list[1]->GetPlacement("obj");
    ExpectPlacement(obj, 1, kIndentedLeft, top - 50.3f - 40.2f - 10.0f);
    EXPECT_LT(obj->y, 65.182f);
}

TEST(QuestionFlowTest, CursorMovesToTheObjectivePartsLowerEdge) {
    Laid laid = LayOut({{50.3f, 40.2f}, {100.5f}});
    const SectionPlacement* obj = laid.list[0]->GetPlacement("obj");
    ASSERT_NE(obj, nullptr);
    ExpectPlacement(laid.list[1]->GetPlacement("exam"), 1, kIndentedLeft,
                    AfterGap(obj->y, 6) - 100.0f);
}

TEST(QuestionFlowTest, FailedFitChangesNothing) {
    // After the question and two gap steps the cursor stands near 100 points: the 50-point
    // answer does not fit there, leaves nothing in the left column and starts the right one.
    Laid laid = LayOut({{532.5f, 0.0f, 50.5f}}, FlowOptions{true, false});
    const float top = AfterGap(laid.list[0]->GetPlacement("exam")->y, 2);
    ASSERT_NEAR(top, 100.0f, 0.1f);
    ExpectPlacement(laid.list[0]->GetPlacement("answer"), 1, 311.7405f, kFirstTop - 50.0f);
    EXPECT_EQ(laid.pages.count, 1);
}

TEST(QuestionFlowTest, SectionsTallerThanAnyColumnAreShrunkIntoTheNextEmptyColumn) {
    struct Row {
        std::string name;
        SectionHeights first; // question 1
        FlowOptions options;
        std::string placed; // the shrunk placement checked
        std::int32_t page;
        float x;
        float top;          // of the column it was shrunk into
        double drawnHeight; // full extent at scale 1
    };
    const std::vector<Row> rows = {
        {"answer after a question: moves to the right column first",
         {100.0f, 0.0f, 800.0f},
         {true, false},
         "answer",
         1,
         311.7405f,
         kFirstTop,
         800.0},
        {"question first on the paper: shrunk into page 1's left column",
         {900.0f},
         {},
         "exam",
         1,
         kIndentedLeft,
         kFirstTop,
         900.0},
        {"explanation that reaches the right column's end: new page",
         {450.0f, 0.0f, 150.0f, 5000.0f},
         {true, true},
         "explain",
         2,
         48.178f,
         kLaterTop,
         5000.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Laid laid = LayOut({row.first, {100.0f}}, row.options);
        const SectionPlacement* placement = laid.list[0]->GetPlacement(row.placed);
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->page, FakePages::Handle(row.page));
        EXPECT_EQ(placement->x, row.x);
        const double room = row.top - 65.182;
        EXPECT_NEAR(placement->scale, room / row.drawnHeight, 1e-6);
        EXPECT_LT(placement->scale, 1.0f);
        // The whole image, drawn at its full height times the scale, fills the column.
        EXPECT_GE(static_cast<double>(placement->y), 65.182);
        EXPECT_NEAR(placement->y + row.drawnHeight * placement->scale, row.top, 1e-3);
        // The next question goes on normally in the following column.
        const SectionPlacement* next = laid.list[1]->GetPlacement("exam");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->scale, 1.0f);
        EXPECT_TRUE(next->pageNumber > row.page || next->x > placement->x);
    }
}

TEST(QuestionFlowTest, ShrunkQuestionScalesBothImagesAndTheSpaceBetween) {
    ExamList list;
    list.push_back(MakeQuestion({600.0f, 300.0f}));
    FakePages pages;
    LayOutQuestions(list, TeacherPaper(), {}, pages);
    const SectionPlacement* exam = list[0]->GetPlacement("exam");
    const SectionPlacement* obj = list[0]->GetPlacement("obj");
    ASSERT_NE(exam, nullptr);
    ASSERT_NE(obj, nullptr);
    const double scale = (654.654f - 65.182) / 910.0;
    EXPECT_NEAR(exam->scale, scale, 1e-6);
    EXPECT_EQ(obj->scale, exam->scale);
    EXPECT_NEAR(exam->y, kFirstTop - 600.0 * scale, 1e-3);
    EXPECT_NEAR(obj->y, exam->y - 310.0 * scale, 1e-3);
    EXPECT_GE(static_cast<double>(obj->y), 65.182);
    EXPECT_EQ(pages.count, 1);
}

TEST(QuestionFlowTest, SectionThatFitsALaterPageIsNotShrunk) {
    // 650 points fit no column of page 1 but every column of the later pages: it moves on.
    Laid laid = LayOut({{650.5f}});
    ExpectPlacement(laid.list[0]->GetPlacement("exam"), 2, kIndentedLeft, kLaterTop - 650.0f);
    EXPECT_EQ(laid.pages.count, 2);
}

TEST(QuestionFlowTest, ManyOverTallSectionsEnd) {
    std::vector<SectionHeights> heights(20, SectionHeights{100.0f, 0.0f, 10000.0f, 1e9f});
    Laid laid = LayOut(heights, FlowOptions{true, true});
    // Question, answer and explanation each take a column from the second question on.
    EXPECT_LE(laid.pages.count, 31);
    for (const auto& question : laid.list) {
        EXPECT_LT(question->GetPlacement("answer")->scale, 1.0f);
        EXPECT_LT(question->GetPlacement("explain")->scale, 1.0f);
        EXPECT_GE(static_cast<double>(question->GetPlacement("explain")->y), 65.182);
    }
}

TEST(QuestionFlowTest, TextHeightBeyondIntRangeIsClampedNotUndefined) {
    ExamList list;
    list.push_back(MakeQuestion({100.0f}, 1, 2147483647)); // rounds up to 2^31 as a float
    FakePages pages;
    LayOutQuestions(list, TeacherPaper(), {}, pages);
    const SectionPlacement* text = list[0]->GetPlacement("text");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->scale, 0.0f);
    EXPECT_LT(text->scale, 1e-6f);
}

TEST(QuestionFlowTest, ColumnRules) {
    EXPECT_EQ(ColumnTop(1), kFirstTop);
    EXPECT_EQ(ColumnTop(2), kLaterTop);
    EXPECT_EQ(ColumnTop(10), kLaterTop);
    const ColumnGrid& grid = *TeacherPaper().grid;
    EXPECT_EQ(ColumnOf(grid, kIndentedLeft), 0);
    EXPECT_EQ(ColumnOf(grid, 297.5705f), 0); // 297.570496 as a float: left
    EXPECT_EQ(ColumnOf(grid, 311.7405f), 1);
}

} // namespace
} // namespace quorvane
