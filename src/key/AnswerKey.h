#pragma once

// The answer key: one line per objective question, by exam list number. The one reader of the
// key file: the grader scores with it and the blueprint shows its points.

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
// A choice is a digit 1..choices or its circled form (①..⑨). Points are a decimal number with
// a point, whatever the locale ("4", "2.5", "+3"). Refused: any other token, a list number below
// 1 or given twice, a choice out of range, negative, infinite or non-numeric points, and a key
// with no line.
AnswerKeyRead ParseAnswerKey(std::string_view text, int choices);

// Reads and parses the file; an unreadable file, or one larger than any key (16 MiB), is
// refused.
AnswerKeyRead ReadAnswerKey(const std::string& path, int choices);

// The points of the key's line for that list number; nullopt when the key has none.
std::optional<double> PointsOf(const AnswerKey& key, int list);

// The first key line that names a question the sheet has no objective question for, as an
// error message; empty when there is none.
std::string KeyMismatch(const AnswerKey& key, const std::vector<int>& objectiveListNumbers);

} // namespace quorvane
