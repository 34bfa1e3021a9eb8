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

} // namespace quorvane
