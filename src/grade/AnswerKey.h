#pragma once

// The answer key: one line per objective question, by exam list number.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr double kDefaultPoints = 1.0;

struct KeyEntry {
    int list = 0;
    // Ascending, each once; a mark of any of them is right.
    std::vector<int> choices;
    double points = kDefaultPoints;
};

struct AnswerKey {
    std::map<int, KeyEntry> entries; // by exam list number
};

struct AnswerKeyRead {
    std::optional<AnswerKey> key;
    std::string error; // "line N: why"
};

// Parses UTF-8 text of lines "<list number> <choice>[,<choice>...] [<points>]"; '#' starts a
// comment, blank lines are skipped, a leading byte order mark and CR line ends are accepted.
// A choice is a digit 1..choices or its circled form (①..⑨). Refused: any other token, a list
// number below 1 or given twice, a choice out of range, negative or non-numeric points.
AnswerKeyRead ParseAnswerKey(std::string_view text, int choices);

// Reads and parses the file; an unreadable file is refused.
AnswerKeyRead ReadAnswerKey(const std::string& path, int choices);

// The first key line that names a question the sheet has no objective question for, as an
// error message; empty when there is none.
std::string KeyMismatch(const AnswerKey& key, const std::vector<int>& objectiveListNumbers);

} // namespace quorvane
