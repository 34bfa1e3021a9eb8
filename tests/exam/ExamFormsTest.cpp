/*
 * Checks how a question list is dealt into several paper forms that ask the same questions in
 * different orders. FormUnits groups the list into units that move as a whole, FormStretches joins
 * neighbouring units of one answer type, and DealExamForms reorders units inside their stretch. A
 * form's order holds list indexes by printed position: order[n] is the list question printed as
 * number n + 1. The first form keeps list order, and the tests measure the others against it.
 */
#include "exam/ExamForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// A list with every kind of unit: single questions, runs of a shared text, a run whose
// answer types differ (it never moves), and stretches of several answer types.
std::vector<FormQuestion> MixedList() {
    // By list index, the units are 0, 1, 2 to 4 and 5; then 6 to 7; then 8, 9 to 10 and 11; then
    // 12; then 13 to 17 one by one. Tests below rely on these places, such as 6 and 7 for the
    // mixed run.
    return {
        {0, "obj"}, {0, "obj"}, {7, "obj"}, {7, "obj"}, {7, "obj"}, {0, "obj"}, // stretch of obj
        {3, "obj"}, {3, "sbj"},                                                 // mixed run
        {0, "sbj"}, {9, "sbj"}, {9, "sbj"}, {0, "sbj"},                         // stretch of sbj
        {0, "des"},                                                             // alone
        {0, "obj"}, {0, "obj"}, {0, "obj"}, {0, "obj"}, {0, "obj"},             // stretch of obj
    };
}

// The bytes matter, not their meaning: this is not even valid JSON, yet one more space at its end
// changes the deal.
const std::string kListBytes = "{\"exam_list\":[ ... the list's bytes ... ]}";

// Where each text is printed when a paper prints a text with the first question of each run
// of consecutive questions sharing a key: the form position of every print, by key.
std::map<std::int32_t, std::vector<std::size_t>> TextPrints(const std::vector<FormQuestion>& list,
                                                            const std::vector<std::size_t>& order) {
    // A text is printed again when its run is broken. In MixedList the order 2, 0, 3, 4 would
    // print key 7 at positions 0 and 2, so a key with more than one position means a split run.
    // Testing n == 0 first keeps order[n - 1] in range.
    std::map<std::int32_t, std::vector<std::size_t>> prints;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::int32_t key = list[order[n]].textKey;
        if (key > 0 && (n == 0 || list[order[n - 1]].textKey != key)) {
            prints[key].push_back(n);
        }
    }
    return prints;
}

TEST(ExamFormsTest, EveryFormKeepsQuestionsRunsAndAnswerTypes) {
    const std::vector<FormQuestion> list = MixedList();
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        for (int count = kMinForms; count <= kMaxForms; ++count) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", forms " + std::to_string(count));
            const ExamFormSet set = DealExamForms(list, kListBytes, seed, count);
            ASSERT_EQ(set.forms.size(), static_cast<std::size_t>(count));
            EXPECT_TRUE(set.anyMovable);
            std::vector<std::size_t> identity(list.size());
            std::iota(identity.begin(), identity.end(), std::size_t{0});
            EXPECT_EQ(set.forms[0].order, identity);
            for (const ExamForm& form : set.forms) {
                SCOPED_TRACE(std::string("form ") + form.letter);
                // Each question exactly once.
                std::vector<std::size_t> sorted = form.order;
                // Sorting a valid order gives 0 to 17 again; a repeated or lost question would
                // break the sequence.
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(sorted, identity);
                // The answer type at every number is the list's.
                for (std::size_t n = 0; n < list.size(); ++n) {
                    EXPECT_EQ(list[form.order[n]].answerType, list[n].answerType) << "number " << n + 1;
                }
                // A run's questions follow one another in list order.
                for (std::size_t n = 0; n + 1 < list.size(); ++n) {
                    const std::size_t here = form.order[n];
                    // Index 2 must be followed by 3 and 3 by 4, as all three share key 7. Index 4
                    // demands nothing, since 5 has key 0.
                    if (here + 1 < list.size() && list[here].textKey > 0 &&
                        list[here + 1].textKey == list[here].textKey) {
                        EXPECT_EQ(form.order[n + 1], here + 1) << "after list question " << here + 1;
                    }
                }
                // Each text once, before its run's first question.
                for (const auto& [key, positions] : TextPrints(list, form.order)) {
                    ASSERT_EQ(positions.size(), 1U) << "text " << key;
                    // The print must fall on the question that opens the run in the list, index 2
                    // for key 7, not on a later one.
                    const std::size_t firstOfRun = form.order[positions[0]];
                    EXPECT_TRUE(firstOfRun == 0 || list[firstOfRun - 1].textKey != key);
                }
                // The run of mixed answer types stays at its numbers.
                EXPECT_EQ(form.order[6], 6U);
                EXPECT_EQ(form.order[7], 7U);
            }
        }
    }
}

TEST(ExamFormsTest, EveryOtherFormDiffersFromAInEveryStretch) {
    const std::vector<FormQuestion> list = MixedList();
    const std::vector<FormUnit> units = FormUnits(list);
    const std::vector<FormStretch> stretches = FormStretches(list, units);
    // obj (4 units), mixed run, sbj (3 units), des, obj (5 units).
    ASSERT_EQ(stretches.size(), 5U);
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const ExamFormSet set = DealExamForms(list, kListBytes, seed, kMaxForms);
        for (std::size_t f = 1; f < set.forms.size(); ++f) {
            for (const FormStretch& stretch : stretches) {
                // A stretch of one unit has no other order, as with the mixed run and the lone des
                // question.
                if (stretch.unitCount < 2) {
                    continue;
                }
                // Stretches count units while order counts questions, so the bounds go through the
                // units. The first stretch has units 0 to 3, the last being question 5 alone,
                // which gives the range from 0 to 6, end excluded.
                const std::size_t from = units[stretch.firstUnit].first;
                const FormUnit& last = units[stretch.firstUnit + stretch.unitCount - 1];
                const std::size_t to = last.first + last.count;
                const bool differs = !std::equal(set.forms[f].order.begin() + from,
                                                 set.forms[f].order.begin() + to,
                                                 set.forms[0].order.begin() + from);
                EXPECT_TRUE(differs) << "seed " << seed << ", form " << set.forms[f].letter
                                     << ", questions " << from + 1 << " to " << to;
            }
        }
    }
}

TEST(ExamFormsTest, TwoUnitStretchIsSwapped) {
    // Two units have a single order besides the list's, so the second and third forms come out
    // alike: a form must differ from the first, not from each of the others.
    const std::vector<FormQuestion> list = {{0, "obj"}, {0, "obj"}, {0, "sbj"}};
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const ExamFormSet set = DealExamForms(list, kListBytes, seed, 3);
        EXPECT_EQ(set.forms[1].order, (std::vector<std::size_t>{1, 0, 2}));
        EXPECT_EQ(set.forms[2].order, (std::vector<std::size_t>{1, 0, 2}));
    }
}

TEST(ExamFormsTest, SameInputsSameDealOtherSeedOrListOtherDeal) {
    std::vector<FormQuestion> list;
    // Thirty free questions have so many orders that two different deals are hardly ever equal by
    // chance.
    for (int i = 0; i < 30; ++i) {
        list.push_back({0, "obj"});
    }
    const ExamFormSet first = DealExamForms(list, kListBytes, 5, 4);
    const ExamFormSet again = DealExamForms(list, kListBytes, 5, 4);
    const ExamFormSet otherSeed = DealExamForms(list, kListBytes, 6, 4);
    const ExamFormSet otherList = DealExamForms(list, kListBytes + " ", 5, 4);
    for (std::size_t f = 1; f < 4; ++f) {
        EXPECT_EQ(first.forms[f].order, again.forms[f].order);
        EXPECT_NE(first.forms[f].order, otherSeed.forms[f].order);
        EXPECT_NE(first.forms[f].order, otherList.forms[f].order);
    }
    // The forms are not copies of one another.
    EXPECT_NE(first.forms[1].order, first.forms[2].order);
    EXPECT_NE(first.forms[2].order, first.forms[3].order);
}

TEST(ExamFormsTest, PinnedDealOnEveryPlatform) {
    // The generator and the deal are ours: these values may never change with the library.
    FormRandom random(0);
    EXPECT_EQ(random.Next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    const std::vector<FormQuestion> list(6, FormQuestion{0, "obj"});
    const ExamFormSet set = DealExamForms(list, "list", 0, 2);
    // Index 2 stays at its own number here: a deal has to change the stretch as a whole, not every
    // place in it.
    EXPECT_EQ(set.forms[1].order, (std::vector<std::size_t>{1, 3, 2, 4, 5, 0}));
}

TEST(ExamFormsTest, NothingMovableLeavesEveryFormInListOrder) {
    // None of these lists has a stretch with two units: they hold no question, one question,
    // alternating answer types, a single run, or a mixed run followed by one unit each of sbj and
    // des.
    const std::vector<std::vector<FormQuestion>> lists = {
        {},
        {{0, "obj"}},
        {{0, "obj"}, {0, "sbj"}, {0, "obj"}},
        {{4, "obj"}, {4, "obj"}, {4, "obj"}},
        {{4, "obj"}, {4, "sbj"}, {5, "sbj"}, {5, "sbj"}, {0, "des"}},
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE("list " + std::to_string(i));
        const ExamFormSet set = DealExamForms(lists[i], kListBytes, 0, 3);
        EXPECT_FALSE(set.anyMovable);
        for (const ExamForm& form : set.forms) {
            EXPECT_EQ(form.order, set.forms[0].order);
        }
    }
}

TEST(ExamFormsTest, LabelsAndClampedCount) {
    EXPECT_EQ(FormLabelUtf8('B'), "B\xED\x98\x95");
    EXPECT_EQ(FormLabelCp949('E'), "E\xC7\xFC");
    const std::vector<FormQuestion> list(3, FormQuestion{0, "obj"});
    // Counts outside the limits are moved to the nearest limit instead of failing.
    EXPECT_EQ(DealExamForms(list, kListBytes, 0, 9).forms.size(), static_cast<std::size_t>(kMaxForms));
    EXPECT_EQ(DealExamForms(list, kListBytes, 0, 1).forms.size(), static_cast<std::size_t>(kMinForms));
    EXPECT_EQ(DealExamForms(list, kListBytes, 0, 4).forms[3].letter, 'D');
}

} // namespace
} // namespace quorvane
