/*
 * Deals several forms of one exam by reordering its questions, reproducibly from the question list
 * and a seed. Consecutive questions on the same text are bound into units, and neighbouring units
 * of one answer type into stretches; units move only within their stretch, so texts stay with
 * their questions and answer types keep their places. Form A keeps the given order, and each later
 * form is dealt with a generator seeded from a hash of the list, the seed and its own letter.
 */
#include "exam/ExamForms.h"

#include <algorithm>
#include <numeric>

namespace quorvane {

namespace {

constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
// "형" in each encoding.
constexpr char kFormSuffixUtf8[] = "\xED\x98\x95";
constexpr char kFormSuffixCp949[] = "\xC7\xFC";

// The unit's questions all have one answer type.
bool Uniform(const std::vector<FormQuestion>& questions, const FormUnit& unit) {
    for (std::size_t i = unit.first + 1; i < unit.first + unit.count; ++i) {
        if (questions[i].answerType != questions[unit.first].answerType) {
            return false;
        }
    }
    return true;
}

// The value's eight bytes, least significant first, so the hash is the same on every host.
std::string LittleEndianBytes(std::uint64_t value) {
    std::string bytes(8, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
    return bytes;
}

// One form's unit order: each stretch of two or more units dealt by Fisher-Yates, rotated
// by one when the deal left it as it was.
std::vector<std::size_t> DealUnits(std::size_t unitCount, const std::vector<FormStretch>& stretches,
                                   FormRandom& random) {
    std::vector<std::size_t> units(unitCount);
    std::iota(units.begin(), units.end(), std::size_t{0});
    for (const FormStretch& stretch : stretches) {
        if (stretch.unitCount < 2) {
            continue;
        }
        const auto begin = units.begin() + static_cast<std::ptrdiff_t>(stretch.firstUnit);
        const auto end = begin + static_cast<std::ptrdiff_t>(stretch.unitCount);
        for (std::size_t i = stretch.unitCount - 1; i > 0; --i) {
            const std::size_t j = static_cast<std::size_t>(random.Below(i + 1));
            std::swap(begin[static_cast<std::ptrdiff_t>(i)], begin[static_cast<std::ptrdiff_t>(j)]);
        }
        // The units started in ascending order, so sorted means the deal changed nothing. Rotating
        // turns 0, 1, 2 into 1, 2, 0, so a dealt stretch always differs from form A; a stretch of
        // two units always ends up swapped.
        if (std::is_sorted(begin, end)) {
            std::rotate(begin, begin + 1, end);
        }
    }
    return units;
}

} // namespace

// This is the SplitMix64 generator, with unsigned arithmetic that wraps. Its constants and shifts
// are part of the result: changing one would deal other forms from the same seed.
std::uint64_t FormRandom::Next() {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The bound must be at least 1. A plain remainder would favour small values: for a bound of 10,
// the top six of the 64-bit values are drawn again, which leaves each remainder equally likely.
std::uint64_t FormRandom::Below(std::uint64_t bound) {
    // Values at or above the largest multiple of bound are drawn again.
    const std::uint64_t limit = (~std::uint64_t{0}) - ((~std::uint64_t{0}) % bound);
    std::uint64_t value = Next();
    while (value >= limit) {
        value = Next();
    }
    return value % bound;
}

// Passing an earlier result as hash continues it, as if the bytes had been joined. The cast keeps
// bytes from 0x80 up from being sign-extended into the upper bits.
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

std::vector<FormUnit> FormUnits(const std::vector<FormQuestion>& questions) {
    std::vector<FormUnit> units;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        // A text key of 0 or less never binds questions: keys 7, 7, 0, 0, 7 give units of 2, 1, 1
        // and 1 questions.
        const bool continuesRun = !units.empty() && questions[i].textKey > 0 &&
                                  questions[i - 1].textKey == questions[i].textKey;
        if (continuesRun) {
            ++units.back().count;
        } else {
            units.push_back({i, 1});
        }
    }
    return units;
}

std::vector<FormStretch> FormStretches(const std::vector<FormQuestion>& questions,
                                       const std::vector<FormUnit>& units) {
    std::vector<FormStretch> stretches;
    for (std::size_t u = 0; u < units.size(); ++u) {
        const bool uniform = Uniform(questions, units[u]);
        // Both units must be uniform: comparing their first questions alone would let a unit join
        // a mixed one that begins with the same type. A mixed unit therefore stays in place and
        // separates the stretches around it.
        const bool joins = uniform && !stretches.empty() && u > 0 &&
                           stretches.back().firstUnit + stretches.back().unitCount == u &&
                           Uniform(questions, units[u - 1]) &&
                           questions[units[u - 1].first].answerType ==
                               questions[units[u].first].answerType;
        if (joins) {
            ++stretches.back().unitCount;
        } else {
            stretches.push_back({u, 1});
        }
    }
    return stretches;
}

ExamFormSet DealExamForms(const std::vector<FormQuestion>& questions, std::string_view listBytes,
                          std::uint64_t seed, int formCount) {
    formCount = std::clamp(formCount, kMinForms, kMaxForms);
    const std::vector<FormUnit> units = FormUnits(questions);
    const std::vector<FormStretch> stretches = FormStretches(questions, units);
    ExamFormSet set;
    set.anyMovable = std::any_of(stretches.begin(), stretches.end(),
                                 [](const FormStretch& stretch) { return stretch.unitCount > 1; });
    const std::uint64_t listHash = Fnv1a64(LittleEndianBytes(seed), Fnv1a64(listBytes));
    for (int f = 0; f < formCount; ++f) {
        ExamForm form;
        form.letter = static_cast<char>('A' + f);
        std::vector<std::size_t> unitOrder(units.size());
        std::iota(unitOrder.begin(), unitOrder.end(), std::size_t{0});
        if (f > 0) {
            // A generator of its own makes each form independent of formCount, so asking for more
            // forms leaves the earlier ones unchanged.
            FormRandom random(Fnv1a64(std::string(1, form.letter), listHash));
            unitOrder = DealUnits(units.size(), stretches, random);
        }
        // Writes the units out as question indexes: units {0, 2} and {2, 1} in the order 1, 0 give
        // 2, 0, 1.
        for (const std::size_t u : unitOrder) {
            for (std::size_t i = 0; i < units[u].count; ++i) {
                form.order.push_back(units[u].first + i);
            }
        }
        set.forms.push_back(std::move(form));
    }
    return set;
}

std::string FormLabelUtf8(char letter) {
    return std::string(1, letter) + kFormSuffixUtf8;
}

std::string FormLabelCp949(char letter) {
    return std::string(1, letter) + kFormSuffixCp949;
}

} // namespace quorvane
