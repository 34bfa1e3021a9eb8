#pragma once

#include <string_view>

namespace quorvane {

// The names in which the composer asks a record for heights and placements. "question" is
// the question and objective images together: it has a height but no placement.
inline constexpr std::string_view kSectionText = "text";
inline constexpr std::string_view kSectionQuestion = "question";
inline constexpr std::string_view kSectionExam = "exam";
inline constexpr std::string_view kSectionObj = "obj";
inline constexpr std::string_view kSectionAnswer = "answer";
inline constexpr std::string_view kSectionExplain = "explain";

} // namespace quorvane
