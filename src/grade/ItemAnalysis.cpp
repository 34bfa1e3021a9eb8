/*
 * Computes the statistics of each question from the graded sheets. For each question it collects
 * the sheets that carry it, counting their marks on the way, then sorts them by total score to
 * compare the strongest and weakest groups. IsRight decides what is right, as it does in the
 * scoring of pages.
 */
#include "grade/ItemAnalysis.h"

#include "grade/PageGrading.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvane {

namespace {

// The group must not be empty, and each sheet in it must carry the question, or at() throws.
// Drawing groups from carrying ensures both.
double RightShare(const std::vector<const GradedAnswers*>& group, int list, const KeyEntry& entry) {
    int right = 0;
    for (const GradedAnswers* sheet : group) {
        right += IsRight(sheet->answers.at(list), entry) ? 1 : 0;
    }
    return static_cast<double>(right) / static_cast<double>(group.size());
}

} // namespace

std::vector<ItemStats> AnalyseItems(const std::vector<GradedAnswers>& sheets, const AnswerKey& key,
                                    const std::vector<int>& questions, int choices) {
    std::vector<ItemStats> items;
    for (const int list : questions) {
        ItemStats item;
        item.list = list;
        item.choiceCounts.assign(static_cast<std::size_t>(std::max(0, choices)), 0);
        std::vector<const GradedAnswers*> carrying;
        for (const GradedAnswers& sheet : sheets) {
            const auto answer = sheet.answers.find(list);
            if (answer == sheet.answers.end()) {
                continue;
            }
            // These pointers refer into sheets; sorting them leaves the caller's order alone.
            carrying.push_back(&sheet);
            for (const int choice : answer->second) {
                // A choice outside the range would index past the counts, so it is left out of
                // them.
                if (choice >= 1 && choice <= choices) {
                    ++item.choiceCounts[static_cast<std::size_t>(choice - 1)];
                }
            }
            item.blank += answer->second.empty() ? 1 : 0;
            item.multiple += answer->second.size() > 1 ? 1 : 0;
        }
        item.sheets = static_cast<int>(carrying.size());
        const auto entry = key.entries.find(list);
        if (entry != key.entries.end() && !carrying.empty()) {
            item.correctRate = RightShare(carrying, list, entry->second);
            std::stable_sort(
                carrying.begin(), carrying.end(),
                [](const GradedAnswers* a, const GradedAnswers* b) { return a->score > b->score; });
            // Ten sheets give 2.7, rounded to groups of 3. One sheet gives 0.27, rounded to 0 and
            // raised to 1; it is then both top and bottom, and the index is 0.
            const auto group = std::max<std::size_t>(
                1, static_cast<std::size_t>(std::lround(kDiscriminationGroupShare *
                                                        static_cast<double>(carrying.size()))));
            const std::vector<const GradedAnswers*> top(
                carrying.begin(), carrying.begin() + static_cast<long>(group));
            const std::vector<const GradedAnswers*> bottom(
                carrying.end() - static_cast<long>(group), carrying.end());
            // Ranges from -1 to 1: 3 of 3 right on top and 1 of 3 below gives about 0.67.
            item.discrimination =
                RightShare(top, list, entry->second) - RightShare(bottom, list, entry->second);
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace quorvane
