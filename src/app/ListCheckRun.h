#pragma once

// The exam list check as the application runs it: on the list file of the program folder,
// with the paper's column height, and for quorvane-build --check also the image files the
// paper would draw. Nothing here writes anything.

#include "app/BuildRun.h"
#include "exam/ExamListCheck.h"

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
    std::vector<ListWarning> warnings;
    // In drawing order, each path once.
    std::vector<MissingImage> missingImages;

    // True when nothing at all was found.
    bool Clean() const;
};

// The limits of the teacher paper: its tallest column; image files looked for in programFolder
// (empty: the platform's program folder).
ListCheckLimits PaperListCheckLimits(const std::string& programFolder = {});

// Reads the list file and checks it: its bytes, and the values of the tree the build run's
// reader makes of it. Never throws for anything the file holds.
ListCheckReport CheckExamListFile(const std::string& listPath,
                                  const std::string& programFolder = {});

// Fills report.listWarnings and report.listEncoding from the report's list file; a check that
// fails (memory) leaves them as they are.
void AddListCheck(BuildReport& report);

// Everything a build would find without building: the list file of the program folder, its
// problem and warnings, and the image files its questions would draw that are missing.
ListCheckReport CheckExamInput();

} // namespace quorvane
