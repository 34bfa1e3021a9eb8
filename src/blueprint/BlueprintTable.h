#pragma once

// The blueprint table of an exam (이원목적분류표): one row per question in exam list order with
// its content area, code, format, level, points and answer, and the columns of the forms.
// Every text here is UTF-8.

#include "exam/CExamInfo.h"
#include "key/AnswerKey.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// The question's format, from its answer type.
enum class QuestionFormat {
    Choice,      // "obj": 선택형
    Short,       // "sbj": 단답형
    Descriptive, // "des": 서술형
    Unknown,     // any other answer type: a blank cell
};

// The question's level, from its difficulty.
enum class QuestionLevel {
    Low,     // "d1": 하
    Middle,  // "d2": 중
    High,    // "d3": 상
    Highest, // "d4": 최상
    Unknown, // anything else: a blank cell
};

inline constexpr QuestionFormat kQuestionFormats[] = {QuestionFormat::Choice, QuestionFormat::Short,
                                                      QuestionFormat::Descriptive,
                                                      QuestionFormat::Unknown};
inline constexpr QuestionLevel kQuestionLevels[] = {QuestionLevel::Low, QuestionLevel::Middle,
                                                    QuestionLevel::High, QuestionLevel::Highest,
                                                    QuestionLevel::Unknown};

QuestionFormat FormatOfAnswerType(const std::string& answerType);
QuestionLevel LevelOfDifficulty(const std::string& difficulty);
// "선택형", "단답형", "서술형"; empty for Unknown.
std::string FormatWord(QuestionFormat format);
// "하", "중", "상", "최상"; empty for Unknown.
std::string LevelWord(QuestionLevel level);
// As many stars (U+2605) as the paper draws for the level; empty for Unknown.
std::string LevelStars(QuestionLevel level);

// One form's question numbers: numbers[i] is the number list question i + 1 has on that form.
struct FormNumbers {
    std::string name; // the column's header, e.g. "A형"
    std::vector<int> numbers;
};

struct BlueprintRow {
    int number = 0;          // the question's number on the paper (its list position)
    std::string contentArea; // pat_name
    std::string code;        // exam_code
    QuestionFormat format = QuestionFormat::Unknown;
    QuestionLevel level = QuestionLevel::Unknown;
    // From the entry's "points", else from the key; absent: a cell to fill in.
    std::optional<double> points;
    std::string answerImagePath; // empty when the question has none
    // The answer image's printed height per point of width, from its print height (0: none).
    double answerAspect = 0;
    // One per form, the question's number on it; 0 where the form lacks it.
    std::vector<int> formNumbers;
};

struct BlueprintTable {
    std::string title; // the exam's title, UTF-8
    std::vector<std::string> formNames;
    std::vector<BlueprintRow> rows;
};

// The rows of the exam list; key (may be nullptr) gives the points where the entry has none.
// A record that is null becomes a row with only its number.
BlueprintTable MakeBlueprintTable(const ExamList& examList, const std::string& titleUtf8,
                                  const AnswerKey* key, const std::vector<FormNumbers>& forms);

// Points as a teacher writes them: "4", "3.5", "2.25" (at most two decimals, no trailing zeros).
std::string PointsText(double points);

// UTF-8 of the record's CP949 bytes.
std::string Utf8OfCp949(const std::string& cp949);

} // namespace quorvane
