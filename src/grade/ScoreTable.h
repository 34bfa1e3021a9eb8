#pragma once

// The rows of scores.csv and of the workbook's first sheet, made once for both.

#include "grade/PageGrading.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// One graded page and where it came from.
struct ScoredPage {
    std::string file; // as given on the command line
    int filePage = 0; // 1-based page of the file
    PageGrade grade;
};

// A cell as text; number holds its value when it is one (the workbook writes it as a number).
struct ScoreCell {
    std::string text;
    std::optional<double> number;
};

struct ScoreTable {
    std::vector<std::string> header; // file,page,class,number,form,q<K>...,score,check
    std::vector<std::vector<ScoreCell>> rows;
};

// Points as a person writes them: "4", "2.5", "0.25"; never an exponent.
std::string FormatPoints(double points);

// Choices read, ascending, joined with commas: "2", "2,4", "" for none.
std::string FormatChoices(const std::vector<int>& choices);

// The check column: the page's spots' names, space-separated, in the order found.
std::string CheckText(const PageGrade& grade);

// One row per page, with a column q<K> for each exam list number of `questions`.
ScoreTable MakeScoreTable(const std::vector<ScoredPage>& pages, const std::vector<int>& questions);

} // namespace quorvane
