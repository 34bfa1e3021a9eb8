#pragma once

// The exam list check as the application runs it: on the list file of the program folder,
// with the paper's column height, and for quorvane-build --check also the image files the
// paper would draw. Nothing here writes anything.

#include "app/BuildRun.h"
#include "app/PaperRun.h"
#include "exam/ExamListCheck.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// An image file the paper would draw that is missing or not a regular file.
struct MissingImage {
    int questionNumber = 0; // the first question that draws it; 0 for the side mark
    std::string path;
    bool exists = false; // there is something at path, but no regular file (a FIFO, a folder)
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
    // exam_list entries past kMaxExamEntries, which no paper holds.
    std::size_t entriesLeftOut = 0;
    // Warnings about the list's title and subtitle, where the papers asked for print them.
    std::vector<std::string> titleWarnings;
    // What would make the build refuse to start (a title, a font, a key): one line each.
    std::vector<std::string> refusals;

    // True when nothing at all was found.
    bool Clean() const;
};

// The limits of the teacher paper: its tallest column; image files looked for in programFolder
// (empty: the platform's program folder).
ListCheckLimits PaperListCheckLimits(const std::string& programFolder = {});
// The limits of these papers: each section's tallest height before one of them shrinks it (a
// section drawn larger, as in large print, or on a sheet with shorter columns has a lower one);
// a section none of them draws keeps the tallest column, as the teacher paper draws it.
ListCheckLimits PaperListCheckLimits(const std::vector<PaperDescription>& papers,
                                     const std::string& programFolder);
// The limits of the papers the request asks for, as it asks for them.
ListCheckLimits RequestListCheckLimits(const PaperRequest& request,
                                       const std::string& programFolder);

// Everything a build of the request would find without building: the list file of the
// program folder, its problem and warnings, the image files its questions would draw that are
// missing, and what would refuse the build (the title and subtitle, given or from the list
// where the papers print it, the fonts to embed, loaded in a scratch document, and the key).
ListCheckReport CheckExamInput(const PaperRequest& request = {});

} // namespace quorvane
