#pragma once

// The answer sheet's part of a paper run: lays out the sheet from the exam list's answer
// types, draws and saves it, and writes its layout file beside it.

#include "app/PaperRun.h"
#include "pdf/PaperFonts.h"

#include <string>
#include <vector>

namespace quorvane {

struct AnswerSheetJob {
    std::string examId;
    std::string title; // CP949, as the other papers take them
    std::string subtitle;
    int choices = 5;
    std::vector<SheetForm> forms; // empty: the single form "A"
    PaperFontFiles fonts;
    std::string outputFolder;
    // Title, subject and creator in the document information; creator empty: none.
    std::string creator;
};

// Writes <outputFolder>/quorv-answer-sheet.pdf and quorv-answer-sheet.json. The result is
// written only when both files now hold this sheet; what failed is added to problems.
PaperResult BuildAnswerSheet(const AnswerSheetJob& job, const ExamList& examList,
                             std::vector<BuildProblem>& problems);

} // namespace quorvane
