#pragma once

// Reading the exam list file of a program folder into question records.

#include "exam/CExamInfo.h"
#include "exam/ExamListCheck.h"
#include "json/JsonReader.h"

#include <optional>
#include <string>
#include <string_view>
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
    // True when that member holds a character CP949 has no code for (its bytes hold "?").
    bool titleLossy = false;
    bool subtitleLossy = false;
    // The exam_list entries after the first kMaxExamEntries, which make no record.
    std::size_t entriesLeftOut = 0;
    // The id the answer sheet carries: a hash of the file's bytes (sheet/ExamId.h).
    std::string examId;
    // Filled only when a check was asked for: the file's encoding and the warnings on the
    // same bytes and tree the records came from. A check that fails (memory) leaves both at
    // these defaults.
    ListEncoding encoding = ListEncoding::Cp949;
    std::vector<ListWarning> warnings;
};

// One of the list's texts that a paper prints.
struct ListText {
    std::string_view member; // "title" or "subtitle"
    const std::string* cp949;
    bool lossy = false;
};

// The list's "title" and "subtitle" where present and not replaced by the option given.
std::vector<ListText> ListTexts(const ExamListFile& list,
                                const std::optional<std::string>& titleOption,
                                const std::optional<std::string>& subtitleOption);

// Reads <programFolder>/qvd/exam.txt and appends one record per "exam_list" element (up to
// kMaxExamEntries of them) to
// examList (not cleared first), with its image paths in programFolder. Never throws for
// anything the file holds: an exception while loading ends the loading, and the records
// appended so far stay. With checkLimits, the file is also checked while it is loaded.
ExamListFile LoadExamListFile(const std::string& programFolder, ExamList& examList,
                              const ListCheckLimits* checkLimits = nullptr);

} // namespace quorvane
