#pragma once

// The whole grading run: layout, key, every scanned page, and the files written.

#include "grade/AnswerKey.h"
#include "grade/PageGrading.h"
#include "grade/ScoreTable.h"
#include "grade/SheetLayout.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace quorvane {

inline constexpr int kExitGraded = 0;
inline constexpr int kExitDoubts = 1;   // a page refused, a spot to check, a file not written
inline constexpr int kExitBadInput = 2; // bad options, an unreadable key or layout file

inline constexpr const char* kDefaultGradeFolder = "grades";
inline constexpr const char* kScoresCsvName = "scores.csv";
inline constexpr const char* kScoresWorkbookName = "scores.xlsx";
inline constexpr const char* kCheckFolderName = "check";

struct GradeRequest {
    std::string sheetPath; // the layout file
    std::string keyPath;
    std::string outFolder = kDefaultGradeFolder;
    std::vector<std::string> scans;
    int threads = 0; // 0: one per core
};

struct GradeOutcome {
    int status = kExitGraded;
    // What to tell on standard error: refused pages with why, unreadable files, failed writes.
    std::vector<std::string> messages;
    std::vector<ScoredPage> pages; // the graded pages, in the order of the scans
};

// Grades every page of the scans and writes scores.csv, scores.xlsx and check/ into the out
// folder (made if missing). A bad layout or key writes nothing (status 2).
GradeOutcome RunGrading(const GradeRequest& request);

// Grades pages held in memory on `threads` threads (0: one per core), results in input order.
std::vector<PageGrade> GradeImages(const std::vector<cv::Mat>& pages, const SheetLayout& layout,
                                   const AnswerKey& key, int threads);

} // namespace quorvane
