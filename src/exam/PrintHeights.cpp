#include "exam/PrintHeights.h"

#include "exam/CExamInfo.h"
#include "exam/SectionNames.h"
#include "json/JsonFields.h"

namespace quorvane {

namespace {

constexpr std::string_view kAnswerTypeObj = "obj";
constexpr std::string_view kAnswerTypeSbj = "sbj";
constexpr std::string_view kAnswerTypeDes = "des";

// The integer is scaled in double and only then rounded to float, once: the paper's
// positions depend on exactly this rounding.
float ScalePrintHeight(std::int32_t printHeight) {
    return static_cast<float>(static_cast<double>(printHeight) * kPrintHeightScale);
}

// Heights of an answer type without an objective part.
std::unique_ptr<PrintHeights> ReadHeightsWithoutObjective(const JsonObject& members) {
    auto heights = std::make_unique<PrintHeights>();
    heights->examHeight = ScalePrintHeight(JsonGetInt(members, "exam_print_height"));
    heights->questionHeight = heights->examHeight;
    heights->objHeight = 0.0f;
    heights->answerHeight = ScalePrintHeight(JsonGetInt(members, "answer_print_height"));
    heights->explainHeight = ScalePrintHeight(JsonGetInt(members, "explain_print_height"));
    return heights;
}

} // namespace

void CExamInfo::ApplyAnswerType(const JsonObject& members) {
    answerType = JsonGetString(members, "answer_type");
    if (answerType == kAnswerTypeObj) {
        auto heights = std::make_unique<PrintHeights>();
        heights->examHeight = ScalePrintHeight(JsonGetInt(members, "exam_print_height"));
        heights->objHeight = ScalePrintHeight(JsonGetInt(members, "obj_print_height"));
        // A float sum of the two stored floats, not a scaled integer sum.
        heights->questionHeight = heights->objHeight + heights->examHeight;
        heights->answerHeight = ScalePrintHeight(JsonGetInt(members, "answer_print_height"));
        heights->explainHeight = ScalePrintHeight(JsonGetInt(members, "explain_print_height"));
        objHeights = std::move(heights);
    } else if (answerType == kAnswerTypeSbj) {
        sbjHeights = ReadHeightsWithoutObjective(members);
    } else if (answerType == kAnswerTypeDes) {
        desHeights = ReadHeightsWithoutObjective(members);
    }
}

float CExamInfo::GetPrintHeight(std::string_view section) const {
    const PrintHeights* heights = nullptr;
    if (answerType == kAnswerTypeObj) {
        heights = objHeights.get();
    } else if (answerType == kAnswerTypeSbj) {
        heights = sbjHeights.get();
    } else if (answerType == kAnswerTypeDes) {
        heights = desHeights.get();
    }
    if (heights == nullptr) {
        // Without a table even "text" is 0.
        return 0.0f;
    }
    if (section == kSectionText) {
        return static_cast<float>(textHeight); // already PDF points, not scaled
    }
    if (section == kSectionQuestion) {
        return heights->questionHeight;
    }
    if (section == kSectionExam) {
        return heights->examHeight;
    }
    if (section == kSectionObj) {
        return heights->objHeight;
    }
    if (section == kSectionAnswer) {
        return heights->answerHeight;
    }
    if (section == kSectionExplain) {
        return heights->explainHeight;
    }
    return 0.0f;
}

} // namespace quorvane
