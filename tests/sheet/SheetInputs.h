#pragma once

// Answer sheet inputs for the tests: exams of given answer types on the papers' A4 page.

#include "sheet/AnswerSheetLayout.h"

#include <string>
#include <vector>

namespace quorvane::testing {

inline constexpr double kA4Width = 595.141;
inline constexpr double kA4Height = 841.698;

// `count` questions cycling through `pattern` ("obj", "sbj", ...).
inline std::vector<std::string> AnswerTypes(int count, const std::vector<std::string>& pattern) {
    std::vector<std::string> types;
    for (int i = 0; i < count; ++i) {
        types.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    }
    return types;
}

inline AnswerSheetInput SheetInput(std::vector<std::string> answerTypes, int choices = 5,
                                   std::vector<SheetForm> forms = {}) {
    AnswerSheetInput input;
    input.examId = "0123456789abcdef";
    input.title = "1학기 중간고사";
    input.subtitle = "3단원";
    input.choices = choices;
    input.answerTypes = std::move(answerTypes);
    input.forms = std::move(forms);
    input.pageWidth = kA4Width;
    input.pageHeight = kA4Height;
    return input;
}

// The forms A and B of an exam of n questions, B in reverse order.
inline std::vector<SheetForm> TwoForms(int n) {
    SheetForm a{"A", {}};
    SheetForm b{"B", {}};
    for (int i = 1; i <= n; ++i) {
        a.order.push_back(i);
        b.order.push_back(n + 1 - i);
    }
    return {a, b};
}

} // namespace quorvane::testing
