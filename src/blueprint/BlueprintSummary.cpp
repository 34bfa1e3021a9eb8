/*
 * Tallies an exam's questions in one pass over the blueprint rows, adding each row to its format
 * and level cell, to both margins, to the total and to its content area. The margins therefore
 * agree with the cells without a second pass. Shares are not stored; they are worked out as text
 * from two of these sums.
 */
#include "blueprint/BlueprintSummary.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace quorvane {

namespace {

constexpr std::size_t kFormatCount = std::size(kQuestionFormats);
constexpr std::size_t kLevelCount = std::size(kQuestionLevels);
constexpr double kPercent = 100.0;

template <typename Enum, std::size_t N> std::size_t IndexOf(const Enum (&all)[N], Enum value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (all[i] == value) {
            return i;
        }
    }
    // A value not in the list counts as the last entry, which is Unknown in both lists.
    return N - 1;
}

void Add(SummaryCell& cell, const BlueprintRow& row) {
    ++cell.count;
    // A question without points still raises the count but adds 0 to the sum.
    cell.points += row.points.value_or(0.0);
}

} // namespace

BlueprintSummary SummarizeBlueprint(const BlueprintTable& table) {
    BlueprintSummary summary;
    summary.byFormatLevel.assign(kFormatCount, std::vector<SummaryCell>(kLevelCount));
    summary.byFormat.assign(kFormatCount, SummaryCell{});
    summary.byLevel.assign(kLevelCount, SummaryCell{});
    for (const BlueprintRow& row : table.rows) {
        const std::size_t format = IndexOf(kQuestionFormats, row.format);
        const std::size_t level = IndexOf(kQuestionLevels, row.level);
        Add(summary.byFormatLevel[format][level], row);
        Add(summary.byFormat[format], row);
        Add(summary.byLevel[level], row);
        Add(summary.total, row);
        if (!row.points) {
            ++summary.withoutPoints;
        }
        auto area = summary.byContentArea.begin();
        while (area != summary.byContentArea.end() && area->contentArea != row.contentArea) {
            ++area;
        }
        // Areas match by exact text, and the empty text is an area of its own. The search iterator
        // is fetched again because push_back may move the elements.
        if (area == summary.byContentArea.end()) {
            summary.byContentArea.push_back({row.contentArea, {}});
            area = std::prev(summary.byContentArea.end());
        }
        Add(area->cell, row);
    }
    return summary;
}

std::string ShareText(double part, double whole) {
    if (whole <= 0) {
        return "-";
    }
    char text[32];
    // Rounding first sends halves up: 1 of 16 is 6.25, 62.5 becomes 63 and the text is "6.3%".
    std::snprintf(text, sizeof text, "%.1f%%", std::round(part / whole * kPercent * 10) / 10);
    return text;
}

} // namespace quorvane
