#pragma once

// The exam list check as the application runs it: on the list file of the program folder,
// with the paper's column height, and for quorvane-build --check also the image files the
// paper would draw. Nothing here writes anything.

#include "app/BuildRun.h"
#include "exam/ExamListCheck.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// An image file the paper would draw that is missing or not a regular file.
struct MissingImage {
    int questionNumber = 0; // the first question that draws it; 0 for the side mark
    std::string path;
};

struct ListCheckReport {
    std::string listPath;
    ExamListProblem listProblem = ExamListProblem::None;
    ListEncoding listEncoding = ListEncoding::Cp949;
    // For NotJson: where the list's text first went wrong.
    std::optional<JsonSyntaxError> listSyntax;
    std::vector<ListWarning> warnings;
    // In drawing order, each path once.
    std::vector<MissingImage> missingImages;

    // True when nothing at all was found.
    bool Clean() const;
};

// The limits of the teacher paper: its tallest column; image files looked for in programFolder
// (empty: the platform's program folder).
ListCheckLimits PaperListCheckLimits(const std::string& programFolder = {});

// Everything a build would find without building: the list file of the program folder, its
// problem and warnings, and the image files its questions would draw that are missing.
ListCheckReport CheckExamInput();

} // namespace quorvane
