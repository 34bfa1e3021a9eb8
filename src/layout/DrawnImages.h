#pragma once

#include "exam/CExamInfo.h"

#include <string>
#include <vector>

namespace quorvane {

// The image files the drawing pass loads for examList, in the order it loads them, a file
// drawn several times listed as often: what may be prepared ahead of that pass. Sections
// without a placement or page are not drawn and not listed. sideMarkPath: the side mark the
// pass draws beside each question.
// Each path once, at its first place: the files of a list in which some are drawn again.
std::vector<std::string> UniqueInOrder(std::vector<std::string> paths);

std::vector<std::string> DrawnImagePaths(const ExamList& examList, bool showAnswers,
                                         bool showExplanations, const std::string& sideMarkPath);

} // namespace quorvane
