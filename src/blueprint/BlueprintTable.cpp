/*
 * Builds the blueprint's rows from the exam records, turning their codes into enums, their CP949
 * text into UTF-8 and their print height into an aspect ratio. Points come from the record first
 * and from the answer key second. The word, star and points helpers turn those values into cell
 * text later, so the rows themselves hold values and not wording.
 */
#include "blueprint/BlueprintTable.h"

#include "layout/PaperGeometry.h"
#include "json/CodePage949.h"

#include <cmath>
#include <cstdio>

namespace quorvane {

namespace {

constexpr const char* kStar = "\xE2\x98\x85"; // U+2605 BLACK STAR

} // namespace

// The match is exact, including case; an empty or new code becomes Unknown and does not fail.
QuestionFormat FormatOfAnswerType(const std::string& answerType) {
    if (answerType == "obj") {
        return QuestionFormat::Choice;
    }
    if (answerType == "sbj") {
        return QuestionFormat::Short;
    }
    if (answerType == "des") {
        return QuestionFormat::Descriptive;
    }
    return QuestionFormat::Unknown;
}

QuestionLevel LevelOfDifficulty(const std::string& difficulty) {
    if (difficulty == "d1") {
        return QuestionLevel::Low;
    }
    if (difficulty == "d2") {
        return QuestionLevel::Middle;
    }
    if (difficulty == "d3") {
        return QuestionLevel::High;
    }
    if (difficulty == "d4") {
        return QuestionLevel::Highest;
    }
    return QuestionLevel::Unknown;
}

// With no default label, a compiler can warn when a new enumerator has no case here.
std::string FormatWord(QuestionFormat format) {
    switch (format) {
    case QuestionFormat::Choice:
        return "선택형";
    case QuestionFormat::Short:
        return "단답형";
    case QuestionFormat::Descriptive:
        return "서술형";
    case QuestionFormat::Unknown:
        break;
    }
    return {};
}

std::string LevelWord(QuestionLevel level) {
    switch (level) {
    case QuestionLevel::Low:
        return "하";
    case QuestionLevel::Middle:
        return "중";
    case QuestionLevel::High:
        return "상";
    case QuestionLevel::Highest:
        return "최상";
    case QuestionLevel::Unknown:
        break;
    }
    return {};
}

std::string LevelStars(QuestionLevel level) {
    // The count comes from the enum's order, with Low at 0: High is 2 and gets three stars.
    // Reordering QuestionLevel, or putting a value before Low, changes the stars.
    const int stars = level == QuestionLevel::Unknown ? 0 : static_cast<int>(level) + 1;
    std::string text;
    for (int i = 0; i < stars; ++i) {
        text += kStar;
    }
    return text;
}

// Goes through decoded characters, since CP949 bytes can't be copied into UTF-8 text as they are.
std::string Utf8OfCp949(const std::string& cp949) {
    return EncodeUtf8(DecodeCp949(cp949));
}

std::string PointsText(double points) {
    const double hundredths = std::round(points * 100.0);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    std::string result = text;
    // Zeros are stripped only after a decimal point, so "10.00" becomes "10" and not "1", and
    // "3.50" becomes "3.5". The point itself stops the loop. Text without one, such as that of an
    // infinite value, stays whole.
    if (result.find('.') != std::string::npos) {
        while (result.back() == '0') {
            result.pop_back();
        }
        if (result.back() == '.') {
            result.pop_back();
        }
    }
    return result;
}

BlueprintTable MakeBlueprintTable(const ExamList& examList, const std::string& titleUtf8,
                                  const AnswerKey* key, const std::vector<FormNumbers>& forms) {
    BlueprintTable table;
    table.title = titleUtf8;
    for (const FormNumbers& form : forms) {
        table.formNames.push_back(form.name);
    }
    for (std::size_t i = 0; i < examList.size(); ++i) {
        BlueprintRow row;
        row.number = static_cast<int>(i) + 1;
        for (const FormNumbers& form : forms) {
            // A form with a shorter list is padded with 0, so each row has one number per form, in
            // the order of formNames.
            row.formNumbers.push_back(i < form.numbers.size() ? form.numbers[i] : 0);
        }
        // A null record skips all of this but keeps its row, so later questions keep their
        // numbers.
        if (const CExamInfo* question = examList[i].get()) {
            row.contentArea = Utf8OfCp949(question->patName);
            row.code = Utf8OfCp949(question->examCode);
            row.format = FormatOfAnswerType(question->answerType);
            row.level = LevelOfDifficulty(question->difficulty);
            row.points = question->points;
            // Points of 0 in the record count as given; the key is asked only when they are
            // absent.
            if (!row.points && key != nullptr) {
                row.points = PointsOf(*key, row.number);
            }
            const double answerHeight = question->GetPrintHeight("answer");
            // Path and aspect are set together or not at all, so a row with an image path has an
            // aspect above 0.
            if (!question->answerImagePath.empty() && answerHeight > 0) {
                row.answerImagePath = question->answerImagePath;
                // The paper draws an answer image a column wide and this high.
                row.answerAspect = answerHeight / kColumnWidth;
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace quorvane
