#pragma once

// Reading and scoring one scanned page of an answer sheet.

#include "grade/AnswerKey.h"
#include "grade/BubbleReading.h"
#include "grade/SheetLayout.h"

#include <opencv2/core.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// A spot to verify by eye: its name in the check column ("q3", "form", "class", "number"),
// why, and an upright crop of the scan around it.
struct CheckSpot {
    std::string name;
    RowDoubt doubt = RowDoubt::None;
    cv::Mat crop;
};

struct PageGrade {
    // Empty when the page was read; otherwise why it was refused, and nothing else is set.
    std::string refusal;
    int sheetPage = 0;
    int quarterTurns = 0;
    std::string form;                 // the form graded by; empty when none was read
    std::optional<int> classNumber;   // 반
    std::optional<int> studentNumber; // 번호
    // The choices read for each objective question on the page, by exam list number.
    std::map<int, std::vector<int>> answers;
    double score = 0.0; // points earned on this page's questions
    std::vector<CheckSpot> spots;
};

// True when the marked choices earn the question's points: at least one, and all of them
// among the key's choices.
bool IsRight(const std::vector<int>& marked, const KeyEntry& entry);

// Registers the page, reads its form, 반, 번호 and answers, and scores the answers against the
// key through the form's order. A page with no form bubbles, or none read, is graded by the
// first form (flagged when the sheet has several). A blank tens digit of 반 or 번호 reads as 0.
PageGrade GradePage(const cv::Mat& gray, const SheetLayout& layout, const AnswerKey& key);

} // namespace quorvane
