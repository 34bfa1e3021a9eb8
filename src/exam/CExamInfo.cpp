/*
 * Fills one question's record from its JSON entry and keeps where its sections were placed on a
 * page. Loading reads the plain fields, then the answer types, then forms the image paths from
 * both. Setting and reading a placement both go through PlacementSlot, so one list of section
 * names serves the two, and the record owns a placement until it is replaced or cleared.
 */
#include "exam/CExamInfo.h"

#include "exam/SectionNames.h"
#include "fs/Folders.h"
#include "json/JsonFields.h"

#include <cmath>

namespace quorvane {

namespace {

// The slot of a placed section, compared as exact bytes; nullptr for any other name.
template <typename Record> auto PlacementSlot(Record& record, std::string_view section) {
    // The type follows Record: a const record gives a pointer to a const unique_ptr, so
    // GetPlacement shares this lookup with SetPlacement without a cast.
    decltype(&record.textPlacement) slot = nullptr;
    if (section == kSectionText) {
        slot = &record.textPlacement;
    } else if (section == kSectionExam) {
        slot = &record.examPlacement;
    } else if (section == kSectionObj) {
        slot = &record.objPlacement;
    } else if (section == kSectionAnswer) {
        slot = &record.answerPlacement;
    } else if (section == kSectionExplain) {
        slot = &record.explainPlacement;
    }
    return slot;
}

// Keeps zero points apart from no points: 0 is returned as a value, while a missing or null
// member, a string, or a negative or non-finite number gives nullopt.
std::optional<double> PointsOf(const JsonObject& members) {
    const auto found = members.find(u"points");
    if (found == members.end() || !found->second || found->second->type != JsonType::Number) {
        return std::nullopt;
    }
    const double value = found->second->number;
    if (!std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

void CExamInfo::LoadFromEntry(const JsonObject& members) {
    LoadFromEntry(members, GetProgramAppFolder());
}

void CExamInfo::LoadFromEntry(const JsonObject& members, const std::string& programFolder) {
    textKey = JsonGetInt(members, "text_key");
    textHeight = JsonGetInt(members, "text_height");
    examKey = JsonGetInt(members, "exam_key");
    examCode = JsonGetString(members, "exam_code");
    patName = JsonGetString(members, "pat_name");
    difficulty = JsonGetString(members, "difficulty");
    objOption = JsonGetString(members, "obj_option");
    sbjOption = JsonGetString(members, "sbj_option");
    desOption = JsonGetString(members, "des_option");
    points = PointsOf(members);
    for (const JsonValue* answerTypeEntry : JsonGetArray(members, "answer_type_list")) {
        ApplyAnswerType(answerTypeEntry->members);
    }
    // Last: the paths depend on examKey and on the answer type of the final list element.
    BuildImagePaths(programFolder);
}

void CExamInfo::SetPlacement(std::string_view section, HPDF_Page page, std::int32_t pageNumber,
                             float x, float y, float scale) {
    // Storing destroys the section's earlier placement, so a pointer from GetPlacement must not be
    // used after this or after ClearPlacements.
    if (auto* slot = PlacementSlot(*this, section)) {
        *slot = std::make_unique<SectionPlacement>(SectionPlacement{page, pageNumber, x, y, scale});
    }
}

void CExamInfo::ClearPlacements() {
    textPlacement.reset();
    examPlacement.reset();
    objPlacement.reset();
    answerPlacement.reset();
    explainPlacement.reset();
}

const SectionPlacement* CExamInfo::GetPlacement(std::string_view section) const {
    const auto* slot = PlacementSlot(*this, section);
    // nullptr stands both for an unknown name and for a known section that has no placement.
    return slot ? slot->get() : nullptr;
}

} // namespace quorvane
