#pragma once

// The grading key of an exam: one line per objective question,
// "<list number> <choice>[,<choice>...] [<points>]", '#' starting a comment. Shared by every
// reader of a key (the blueprint's points today).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// A question's points when its line gives none.
inline constexpr double kDefaultKeyPoints = 1.0;

struct GradingKeyEntry {
    int listNumber = 0;       // 1-based position in the exam list
    std::vector<int> choices; // any of them is right; each 1 or more
    double points = kDefaultKeyPoints;
};

struct GradingKey {
    // By list number; a number given twice keeps its last line.
    std::map<int, GradingKeyEntry> entries;
    // Empty when every line was read; else the first bad line, "line N: what".
    std::string error;

    // The points of that list number, or nullopt when the key has no line for it.
    std::optional<double> PointsOf(int listNumber) const;
};

// Reads a key's text (UTF-8; a byte order mark, CR line ends and blank lines are fine). A list
// number or choice that is not a whole number of at least 1, points that are not a number of
// at least 0, or anything more on a line, is an error.
GradingKey ParseGradingKey(std::string_view text);

// The key in a file; error names the file when it cannot be read.
GradingKey ReadGradingKeyFile(const std::string& path);

} // namespace quorvane
