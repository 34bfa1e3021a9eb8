#pragma once

// Per question: how many got it right, which choices were marked, how well it separated the
// strong from the weak.

#include "grade/AnswerKey.h"

#include <map>
#include <optional>
#include <vector>

namespace quorvane {

// The share of sheets in each of the top and bottom groups of the discrimination index.
inline constexpr double kDiscriminationGroupShare = 0.27;

// One graded sheet as the analysis sees it.
struct GradedAnswers {
    double score = 0.0;
    std::map<int, std::vector<int>> answers; // by exam list number; only the sheet's questions
};

struct ItemStats {
    int list = 0;
    int sheets = 0;                // sheets that carry the question
    std::vector<int> choiceCounts; // [c - 1]: sheets that marked choice c
    int blank = 0;                 // sheets that marked nothing
    int multiple = 0;              // sheets that marked two or more
    // Without a key line for the question, or without sheets: nothing.
    std::optional<double> correctRate;
    // Correct rate of the top 27 % by score minus that of the bottom 27 % (each group at
    // least one sheet, ties kept in sheet order).
    std::optional<double> discrimination;
};

// The statistics of each question of `questions` (exam list numbers), in that order.
std::vector<ItemStats> AnalyseItems(const std::vector<GradedAnswers>& sheets, const AnswerKey& key,
                                    const std::vector<int>& questions, int choices);

} // namespace quorvane
