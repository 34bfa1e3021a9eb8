#pragma once

// The form map as a CSV file for spreadsheets: which number each of the exam list's questions
// has on every form.

#include "app/PaperRun.h"

#include <string>

namespace quorvane {

// The CSV text: UTF-8 with a byte order mark, lines ended by CR LF, a header
// "list,exam_key,answer_type,A,B,..." and one row per question in list order.
std::string FormMapCsv(const ExamList& examList, const ExamFormSet& forms);

// Writes the CSV text to path in place of what it held. True when path now holds it.
bool WriteFormMapCsv(const std::string& path, const std::string& csv);

} // namespace quorvane
