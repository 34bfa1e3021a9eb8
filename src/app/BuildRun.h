#pragma once

#include "app/ExamListFile.h"
#include "exam/CExamInfo.h"
#include "paper/ExamPaperComposer.h"

#include <string>
#include <vector>

namespace quorvane {

// The outcome of one build run, for a caller that wants to tell the user. The run itself
// reports nothing and stops for nothing.
struct BuildReport {
    std::string listPath;
    std::string outputPath;
    ExamListProblem listProblem = ExamListProblem::None;
    // Image files the library could not load, in drawing order, each path once.
    std::vector<std::string> failedImages;
    // True when the output file now holds this paper.
    bool written = false;
};

// The paper title and subtitle, CP949 bytes.
extern const char* const kPaperTitle;
extern const char* const kPaperSubtitle;

// Image files the library could not load, each path once, in the order given.
std::vector<std::string> UniqueInOrder(const std::vector<std::string>& paths);

// Builds the paper from <program folder>/qvd/exam.txt into <user folder>/quorv/quorv.pdf:
// appends one record per "exam_list" element to examList (not cleared first), lays out,
// draws, saves and releases composer's document. composer should hold an open document;
// without one nothing is written. Never throws for anything the exam list holds.
BuildReport BuildExamPaper(ExamPaperComposer& composer, ExamList& examList);

} // namespace quorvane
