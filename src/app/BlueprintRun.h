#pragma once

// The blueprint's part of a paper run: the table of the exam list (points from the list or the
// grading key, a column per form), written as a PDF and as a workbook beside it.

#include "app/PaperRun.h"
#include "key/AnswerKey.h"
#include "pdf/PaperFonts.h"

#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvane {

struct BlueprintJob {
    std::string title; // CP949, as the other papers take them
    std::string subtitle;
    const AnswerKey* key = nullptr; // borrowed; nullptr: the list's points only
    std::string keyPath;            // the key's file, for the problems told
    // The exam's forms; fewer than two: no form columns.
    std::vector<SheetForm> forms;
    PaperFontFiles fonts;
    PageSize pageSize = PageSize::A4; // the sheet of the PDF and of the workbook's printing
    std::string outputFolder;
    // The creator in the document information; empty: none.
    std::string creator;
    const std::atomic<bool>* cancel = nullptr; // polled between the PDF and the workbook
};

// Writes <outputFolder>/quorv-blueprint.pdf and quorv-blueprint.xlsx. The result is written
// only when both files now hold this table; what failed is added to problems, an image path
// only when not yet in toldImages, and a key line the grader would refuse for this exam (one
// that names no objective question of it) as a check problem, its points shown all the same.
PaperResult BuildBlueprint(const BlueprintJob& job, const ExamList& examList,
                           std::vector<BuildProblem>& problems,
                           std::unordered_set<std::string>& toldImages);

} // namespace quorvane
