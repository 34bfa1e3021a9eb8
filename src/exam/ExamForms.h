#pragma once

// The forms of one exam: the same questions in other orders, so that neighbouring students
// hold different papers. Pure arithmetic over the questions' text keys and answer types.
//
// A unit is one question, or a run of consecutive questions sharing a text key above 0; a run
// moves whole and keeps its order. A stretch is a stretch of consecutive units whose questions
// all have one answer type; units move only within their stretch, and a unit whose questions
// have several answer types never moves. So every form has the same answer type at every
// question number.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr int kMinForms = 2;
inline constexpr int kMaxForms = 5;

// What the deal reads of one question.
struct FormQuestion {
    std::int32_t textKey = 0;
    std::string answerType;
};

struct ExamForm {
    char letter = 'A';
    // order[n]: the 0-based exam list position of the form's question n + 1.
    std::vector<std::size_t> order;
};

struct ExamFormSet {
    std::vector<ExamForm> forms;
    // False when no stretch holds two units: every form is then in the list's order.
    bool anyMovable = false;
};

// The forms A, B, ... (formCount of them, clamped to kMinForms..kMaxForms). Form A is the list's
// order; each other form is dealt from listBytes (the exam list file as read), the seed and its
// letter, and differs from A in every stretch of two or more units. The same arguments give
// the same forms on every platform.
ExamFormSet DealExamForms(const std::vector<FormQuestion>& questions, std::string_view listBytes,
                          std::uint64_t seed, int formCount);

// The units of questions: for each, the first list position and the number of questions.
struct FormUnit {
    std::size_t first = 0;
    std::size_t count = 0;
};
std::vector<FormUnit> FormUnits(const std::vector<FormQuestion>& questions);

// The stretches of units that may move among themselves: [firstUnit, firstUnit + unitCount).
struct FormStretch {
    std::size_t firstUnit = 0;
    std::size_t unitCount = 0;
};
std::vector<FormStretch> FormStretches(const std::vector<FormQuestion>& questions,
                                       const std::vector<FormUnit>& units);

// "A형", "B형", ... in UTF-8, and in CP949 for the papers.
std::string FormLabelUtf8(char letter);
std::string FormLabelCp949(char letter);

// A small deterministic generator (SplitMix64), the same on every platform.
class FormRandom {
public:
    explicit FormRandom(std::uint64_t state) : state(state) {}
    std::uint64_t Next();
    // Uniform in [0, bound), bound > 0, without modulo bias.
    std::uint64_t Below(std::uint64_t bound);

private:
    std::uint64_t state;
};

// 64-bit FNV-1a of bytes, continued from hash.
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL);

} // namespace quorvane
