#pragma once

#include "exam/PrintHeights.h"
#include "exam/SectionPlacement.h"
#include "json/JsonValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// One question of the exam paper. Narrow strings are CP949 bytes; paths are bytes as the file
// system holds them.
class CExamInfo {
public:
    std::int32_t textKey = 0;
    std::int32_t textHeight = 0;
    std::int32_t examKey = 0;
    std::string examCode;
    std::string patName;
    std::string difficulty;
    std::string objOption;
    std::string sbjOption;
    std::string desOption;
    // The entry's "points" when it is a finite number of at least 0; not drawn on any paper.
    std::optional<double> points;
    std::string answerType;
    std::string textImagePath;
    std::string examImagePath;
    std::string objectiveImagePath;
    std::string answerImagePath;
    std::string explainImagePath;
    std::unique_ptr<PrintHeights> objHeights;
    std::unique_ptr<PrintHeights> sbjHeights;
    std::unique_ptr<PrintHeights> desHeights;
    std::unique_ptr<SectionPlacement> textPlacement;
    std::unique_ptr<SectionPlacement> examPlacement;
    std::unique_ptr<SectionPlacement> objPlacement;
    std::unique_ptr<SectionPlacement> answerPlacement;
    std::unique_ptr<SectionPlacement> explainPlacement;

    // Fills the record from one exam list entry's members (read only; the tree may go away
    // afterwards). Every missing or unsuitable member gives the getter's default.
    void LoadFromEntry(const JsonObject& members);
    // The same with the image paths formed in programFolder instead of GetProgramAppFolder().
    void LoadFromEntry(const JsonObject& members, const std::string& programFolder);

    // Takes one "answer_type_list" element: sets answerType and, for "obj", "sbj" or "des",
    // replaces that type's height table.
    void ApplyAnswerType(const JsonObject& members);

    // Forms the image paths from the program folder, examKey (unsigned) and answerType (its
    // UTF-8 form), textImagePath only when textKey > 0. An answer type holding '/' or a NUL,
    // or one that is "." or "..", leaves every path empty.
    void BuildImagePaths();
    // The same in programFolder instead of GetProgramAppFolder().
    void BuildImagePaths(const std::string& programFolder);

    // Stores a placement for "text", "exam", "obj", "answer" or "explain" (exact bytes),
    // replacing an earlier one; any other name stores nothing.
    void SetPlacement(std::string_view section, HPDF_Page page, std::int32_t pageNumber, float x,
                      float y, float scale = 1.0f);

    // Forgets every placement, before the record is laid out on another paper.
    void ClearPlacements();

    // The placement of that section, still owned by the record, or nullptr.
    const SectionPlacement* GetPlacement(std::string_view section) const;

    // The height of a section in PDF points from the table of answerType; 0 when answerType
    // has no table or the name is none of "text", "question", "exam", "obj", "answer",
    // "explain".
    float GetPrintHeight(std::string_view section) const;

    // One to four stars (CP949 A1 DA each): "d1".."d3" give 1..3, anything else 4.
    std::string GetDifficultyMark() const;
};

// The paper's questions in exam list order; the list owns its records.
using ExamList = std::vector<std::unique_ptr<CExamInfo>>;

} // namespace quorvane
