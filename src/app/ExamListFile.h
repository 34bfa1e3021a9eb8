#pragma once

// Reading the exam list file of a program folder into question records.

#include "exam/CExamInfo.h"
#include "exam/ExamListCheck.h"
#include "json/JsonReader.h"

#include <optional>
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

struct ExamListFile {
    std::string path; // <program folder>/qvd/exam.txt
    ExamListProblem problem = ExamListProblem::None;
    // The root's "title" and "subtitle" members, CP949, when they are strings.
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    // For NotJson: where the text first went wrong.
    std::optional<JsonSyntaxError> syntax;
    // Filled only when a check was asked for: the file's encoding and the warnings on the
    // same bytes and tree the records came from. A check that fails (memory) leaves both at
    // these defaults.
    ListEncoding encoding = ListEncoding::Cp949;
    std::vector<ListWarning> warnings;
};

// Reads <programFolder>/qvd/exam.txt and appends one record per "exam_list" element to
// examList (not cleared first), with its image paths in programFolder. Never throws for
// anything the file holds: an exception while loading ends the loading, and the records
// appended so far stay. With checkLimits, the file is also checked while it is loaded.
ExamListFile LoadExamListFile(const std::string& programFolder, ExamList& examList,
                              const ListCheckLimits* checkLimits = nullptr);

} // namespace quorvane
