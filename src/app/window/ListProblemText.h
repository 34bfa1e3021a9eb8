#pragma once

#include "app/ExamListFile.h"

#include <QString>

#include <optional>

namespace quorvane {

// What the reader wanted where the exam list's text went wrong, in the user's language.
QString ExpectedText(JsonExpected expected);

// Why the exam list at path cannot be used, in the user's language; with syntax, also the
// line and column where its text went wrong and what was expected there. Empty for None.
QString ListProblemText(ExamListProblem problem, const QString& path,
                        const std::optional<JsonSyntaxError>& syntax = std::nullopt);

// A warning of the list check without the question it is about, in the user's language:
// "answer_type_list[0].exam_print_height: -10 is negative (-2.3 points): ...".
QString ListWarningText(const ListWarning& warning);

// That question and every one after it did not fit the pages a PDF may hold.
QString PageLimitText(int firstDroppedQuestion);

} // namespace quorvane
