// Questions past the PDF library's page limit: which one the paper loses first.
#include "support/FlowRecords.h"

#include "layout/DroppedQuestions.h"
#include "paper/ExamPaperComposer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quorvane {
namespace {

using testing::FakePages;
using testing::MakeQuestion;
using testing::SectionHeights;

// Taller than half a column: every section fills a column of its own.
constexpr float kHalfColumnPlus = 400.0f;

TEST(DroppedQuestionsTest, FirstQuestionPlacedOnOrAfterAPage) {
    // Three one-column sections per question, two columns per page: question q takes columns
    // 3q-2 .. 3q, so page p (columns 2p-1, 2p) starts inside question ceil((2p-1)/3).
    ExamList list;
    for (int i = 0; i < 12; ++i) {
        list.push_back(MakeQuestion({kHalfColumnPlus, 0.0f, kHalfColumnPlus, kHalfColumnPlus}));
    }
    FakePages pages;
    LayOutQuestions(list, TeacherPaper(), FlowOptions{true, true}, pages);
    ASSERT_EQ(pages.count, 18);

    struct Row {
        const char* name;
        std::int32_t page;
        int expected;
    };
    const Row rows[] = {
        {"no refused page", 0, 0},
        {"negative page", -3, 0},
        {"first page: every question", 1, 1},
        {"page 2 starts in question 1's explanation", 2, 1},
        {"page 3 starts in question 2's answer", 3, 2},
        {"page 4 starts with question 3's explanation", 4, 3},
        {"last page", 18, 12},
        {"beyond the last page", 19, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FirstQuestionPlacedFrom(list, row.page), row.expected);
    }
}

TEST(DroppedQuestionsTest, TextAndNullRecordsCount) {
    ExamList list;
    list.push_back(MakeQuestion({kHalfColumnPlus}));
    list.push_back(nullptr);
    // Its text alone reaches page 2 (the question's second column is page 1's right one).
    list.push_back(MakeQuestion({kHalfColumnPlus}, 7, 400));
    FakePages pages;
    LayOutQuestions(list, TeacherPaper(), FlowOptions{}, pages);
    ASSERT_EQ(list[2]->GetPlacement("text")->pageNumber, 1);
    ASSERT_EQ(list[2]->GetPlacement("exam")->pageNumber, 2);
    EXPECT_EQ(FirstQuestionPlacedFrom(list, 2), 3);
}

// The library's own limit, with a real document: layout only, nothing drawn or saved.
TEST(PageLimitTest, ComposerNamesTheFirstQuestionOnARefusedPage) {
    constexpr std::int32_t kLibraryPageLimit = 32767;
    // Columns 65535 and 65536 form the first refused page; question 21845 takes columns
    // 65533 to 65535. Two questions more refuse three more pages.
    constexpr int kQuestions = 21847;
    ExamList list;
    for (int i = 0; i < kQuestions; ++i) {
        list.push_back(MakeQuestion({kHalfColumnPlus, 0.0f, kHalfColumnPlus, kHalfColumnPlus}));
    }
    ExamPaperComposer composer;
    ASSERT_TRUE(composer.OpenDocument());
    composer.showAnswers = true;
    composer.showExplanations = true;
    std::fflush(stdout);
    composer.LayOutQuestions(list);

    EXPECT_EQ(composer.pageCount, 32771);
    EXPECT_EQ(composer.firstRefusedPage, kLibraryPageLimit + 1);
    EXPECT_NE(composer.pages[kLibraryPageLimit - 1], nullptr);
    EXPECT_EQ(composer.pages[kLibraryPageLimit], nullptr);
    EXPECT_EQ(composer.FirstDroppedQuestion(list), 21845);
}

TEST(PageLimitTest, NothingDroppedWithoutADocumentOrBelowTheLimit) {
    ExamList list;
    for (int i = 0; i < 4; ++i) {
        list.push_back(MakeQuestion({kHalfColumnPlus, 0.0f, kHalfColumnPlus, kHalfColumnPlus}));
    }
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "with a document" : "without a document");
        ExamPaperComposer composer;
        if (open) {
            ASSERT_TRUE(composer.OpenDocument());
        }
        composer.showAnswers = true;
        composer.showExplanations = true;
        composer.LayOutQuestions(list);
        EXPECT_EQ(composer.pageCount, 6);
        EXPECT_EQ(composer.firstRefusedPage, 0);
        EXPECT_EQ(composer.FirstDroppedQuestion(list), 0);
    }
}

} // namespace
} // namespace quorvane
