#pragma once

#include "exam/CExamInfo.h"
#include "paper/ExamPaperComposer.h"

#include <string>
#include <vector>

namespace quorvane {

// What the exam list file gave the build run. Only the first problem met is named: a file
// that cannot be read is not looked at further.
enum class ExamListProblem {
    None,
    Unreadable,  // missing, unreadable or empty: the reader cannot tell these apart
    NotJson,     // text the reader refuses
    NoExamList,  // the root is not an object, or has no "exam_list" array
    LoadStopped, // an exception ended the loading; the records made before it stay
};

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
    // Why the paper was not written (the system's words for a failed call, or what else
    // stopped the save); empty when it was written.
    std::string saveFailure;
};

// The paper title and subtitle, CP949 bytes.
extern const char* const kPaperTitle;
extern const char* const kPaperSubtitle;

// Builds the paper from <program folder>/qvd/exam.txt into <user folder>/quorv/quorv.pdf:
// appends one record per "exam_list" element to examList (not cleared first), lays out,
// draws, saves and releases composer's document. composer should hold an open document;
// without one nothing is written. Never throws for anything the exam list holds.
BuildReport BuildExamPaper(ExamPaperComposer& composer, ExamList& examList);

} // namespace quorvane
