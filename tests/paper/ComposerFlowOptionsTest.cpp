#include "paper/ExamPaperComposer.h"

#include "support/FlowRecords.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::MakeQuestion;
using testing::SectionHeights;

// Answers without explanations through the composer's own options: the solutions paper keeps
// each answer with a step that is left out, and must still place every answer. Answers of
// about 150 points fill several columns, so that some end a column and the next start another.
TEST(ComposerFlowOptionsTest, SolutionsWithAnswersOnlyPlaceEveryAnswer) {
    const int count = 40;
    ExamPaperComposer composer;
    composer.paper = &SolutionsPaper();
    composer.showAnswers = true;
    composer.showExplanations = false;
    ExamList list;
    for (int i = 0; i < count; ++i) {
        list.push_back(MakeQuestion(
            SectionHeights{100.0f, 0.0f, 150.0f + static_cast<float>(i % 7), 80.0f}));
    }
    composer.LayOutQuestions(list);
    for (const auto& question : list) {
        EXPECT_NE(question->GetPlacement("answer"), nullptr);
        EXPECT_EQ(question->GetPlacement("explain"), nullptr);
    }
    EXPECT_GT(composer.pageCount, 1);
}

} // namespace
} // namespace quorvane
