#pragma once

// How an exam spreads over formats, levels and content areas: counts, points and shares.

#include "blueprint/BlueprintTable.h"

#include <string>
#include <vector>

namespace quorvane {

struct SummaryCell {
    int count = 0;
    double points = 0; // of the questions with points
};

struct ContentAreaSummary {
    std::string contentArea; // empty for questions without one
    SummaryCell cell;
};

struct BlueprintSummary {
    // byFormatLevel[f][l]: kQuestionFormats[f] × kQuestionLevels[l].
    std::vector<std::vector<SummaryCell>> byFormatLevel;
    std::vector<SummaryCell> byFormat; // per kQuestionFormats
    std::vector<SummaryCell> byLevel;  // per kQuestionLevels
    // In the order each area first appears in the list.
    std::vector<ContentAreaSummary> byContentArea;
    SummaryCell total;
    int withoutPoints = 0; // questions whose points are to be filled in
};

BlueprintSummary SummarizeBlueprint(const BlueprintTable& table);

// part's share of whole in percent with one decimal ("25.0%"); "-" when whole is 0.
std::string ShareText(double part, double whole);

} // namespace quorvane
