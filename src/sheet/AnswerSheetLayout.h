#pragma once

// Where everything of the answer sheet stands: pure arithmetic on the exam's answer types,
// forms and page size, with no PDF library.

#include "sheet/AnswerSheet.h"

#include <string>
#include <vector>

namespace quorvane {

inline constexpr int kMinChoices = 4;
inline constexpr int kMaxChoices = 5;

struct AnswerSheetInput {
    std::string examId;
    std::string title; // UTF-8
    std::string subtitle;
    int choices = kMaxChoices; // kMinChoices to kMaxChoices; anything else is taken as 5
    // Each exam list question's answer type, in list order.
    std::vector<std::string> answerTypes;
    // The exam's forms; empty, or a first form whose order does not name every list question
    // once: the single form "A" in list order. The sheet numbers the questions in the first
    // form's order; form bubbles are drawn when there is more than one form.
    std::vector<SheetForm> forms;
    double pageWidth = 0.0;
    double pageHeight = 0.0;
};

// The single form "A" of an exam of questionCount questions in list order.
std::vector<SheetForm> SingleForm(int questionCount);

// The sheet: page 1 with the title block and the identity block, then the objective rows in
// columns of up to 25 rows, then the write-in boxes, on as many pages as they need. Every
// page has its four marks and its QR code "QVS1:<exam id>:<page>".
AnswerSheet LayOutAnswerSheet(const AnswerSheetInput& input);

} // namespace quorvane
