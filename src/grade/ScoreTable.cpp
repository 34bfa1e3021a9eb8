/*
 * Flattens graded pages into rows of cells that hold a text and, where it applies, a number.
 * MakeScoreTable fixes the column order and fills the cells through the formatters here. It does
 * no scoring: the answers, score and spots are taken from the PageGrade as they stand.
 */
#include "grade/ScoreTable.h"

#include <cmath>
#include <cstdio>

namespace quorvane {

namespace {

// Points are kept to this many decimals; more would only show rounding noise.
constexpr int kPointDecimals = 4;

// The text is rounded to kPointDecimals, while the number keeps the full value.
ScoreCell Number(double value) {
    return {FormatPoints(value), value};
}

// A missing value gives an empty cell, which stays distinct from a real 0.
ScoreCell OptionalNumber(const std::optional<int>& value) {
    return value ? Number(*value) : ScoreCell{};
}

} // namespace

// Prints fixed decimals, then trims: 2.5 goes from "2.5000" to "2.5", and 100 from "100.0000"
// through "100." to "100". The decimal point stops the trimming, so zeros of the whole part
// survive.
std::string FormatPoints(double points) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", kPointDecimals, points);
    std::string result = text;
    while (result.back() == '0') {
        result.pop_back();
    }
    if (result.back() == '.') {
        result.pop_back();
    }
    // A tiny negative such as -0.00001 prints as "-0.0000" and trims to "-0".
    return result == "-0" ? "0" : result;
}

// Keeps the order given; it does not sort.
std::string FormatChoices(const std::vector<int>& choices) {
    std::string text;
    for (const int choice : choices) {
        text += (text.empty() ? "" : ",") + std::to_string(choice);
    }
    return text;
}

std::string CheckText(const PageGrade& grade) {
    std::string text;
    for (const CheckSpot& spot : grade.spots) {
        text += (text.empty() ? "" : " ") + spot.name;
    }
    return text;
}

// Header and rows list their columns separately and must stay in step: five fixed, one for each
// question, then score and check.
ScoreTable MakeScoreTable(const std::vector<ScoredPage>& pages, const std::vector<int>& questions) {
    ScoreTable table;
    table.header = {"file", "page", "class", "number", "form"};
    for (const int list : questions) {
        table.header.push_back("q" + std::to_string(list));
    }
    table.header.insert(table.header.end(), {"score", "check"});
    for (const ScoredPage& page : pages) {
        const PageGrade& grade = page.grade;
        std::vector<ScoreCell> row = {{page.file, std::nullopt},
                                      Number(page.filePage),
                                      OptionalNumber(grade.classNumber),
                                      OptionalNumber(grade.studentNumber),
                                      {grade.form, std::nullopt}};
        for (const int list : questions) {
            // A question not on this page and one with no choice read both end as an empty cell.
            const auto answer = grade.answers.find(list);
            const std::string text =
                answer == grade.answers.end() ? std::string() : FormatChoices(answer->second);
            // A single choice is a number to a spreadsheet; several stay text.
            row.push_back(answer != grade.answers.end() && answer->second.size() == 1
                              ? Number(answer->second.front())
                              : ScoreCell{text, std::nullopt});
        }
        row.push_back(Number(grade.score));
        row.push_back({CheckText(grade), std::nullopt});
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace quorvane
