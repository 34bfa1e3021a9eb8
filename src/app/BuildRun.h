#pragma once

#include "app/ExamListFile.h"
#include "exam/CExamInfo.h"
#include "exam/ExamListCheck.h"
#include "paper/ExamPaperComposer.h"

#include <cstdint>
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
    // Doubtful values the exam list check found (the paper draws them as the list says), and
    // the encoding the file's first bytes suggest.
    std::vector<ListWarning> listWarnings;
    ListEncoding listEncoding = ListEncoding::Cp949;
    // The first question the paper lacks, in part or whole, because the PDF library would
    // add no more pages; 0 when it lacks none. pagesKept: the pages the paper has then.
    int firstDroppedQuestion = 0;
    std::int32_t pagesKept = 0;
    // exam_list entries past kMaxExamEntries, which the paper lacks.
    std::size_t entriesLeftOut = 0;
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
