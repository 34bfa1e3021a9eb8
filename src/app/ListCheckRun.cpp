#include "app/ListCheckRun.h"

#include "exam/SectionNames.h"
#include "fs/Files.h"
#include "fs/Folders.h"
#include "paper/PaperGeometry.h"
#include "paper/PaperStyle.h"
#include "json/CodePage949.h"
#include "json/JsonFields.h"
#include "json/JsonReader.h"

#include <memory>
#include <string_view>
#include <unordered_set>

namespace quorvane {

namespace {

constexpr std::string_view kExamListFile = "/qvd/exam.txt";
constexpr const char* kExamListKey = "exam_list";

// The tree the build run's reader makes of the list text, and what kept it from a list.
struct ParsedList {
    std::unique_ptr<JsonValue> root;
    ExamListProblem problem = ExamListProblem::None;
};

ParsedList ParseList(const std::string& text) {
    ParsedList parsed;
    // The decoded text ends with a NUL, which is where the reader stops.
    parsed.root = ParseJsonText(DecodeCp949(text).c_str());
    if (!parsed.root) {
        parsed.problem = text.empty() ? ExamListProblem::Unreadable : ExamListProblem::NotJson;
        return parsed;
    }
    const JsonValue* list = nullptr;
    if (parsed.root->type == JsonType::Object) {
        const auto member = parsed.root->members.find(DecodeUtf8(kExamListKey));
        list = member != parsed.root->members.end() ? member->second.get() : nullptr;
    }
    if (list == nullptr || list->type != JsonType::Array) {
        parsed.problem = ExamListProblem::NoExamList;
    }
    return parsed;
}

ListCheckReport CheckList(const std::string& listPath, const std::string& programFolder,
                          ExamList* records) {
    ListCheckReport report;
    report.listPath = listPath;
    const std::string bytes = ReadFileBytes(listPath);
    report.listEncoding = DetectListEncoding(bytes);
    const ParsedList parsed = ParseList(CutBlocksAtNul(bytes));
    report.listProblem = parsed.problem;
    report.warnings = CheckExamList(bytes, parsed.root.get(), PaperListCheckLimits(programFolder));
    if (records != nullptr && parsed.root && parsed.root->type == JsonType::Object) {
        for (const JsonValue* element : JsonGetArray(parsed.root->members, kExamListKey)) {
            auto record = std::make_unique<CExamInfo>();
            record->LoadFromEntry(element->members);
            records->push_back(std::move(record));
        }
    }
    return report;
}

// The files the teacher paper draws for the records, as the drawing pass would load them.
std::vector<MissingImage> FindMissingImages(const ExamList& records) {
    std::vector<MissingImage> missing;
    std::unordered_set<std::string> seen;
    const auto look = [&](int questionNumber, const std::string& path) {
        if (!path.empty() && seen.insert(path).second && !IsRegularFile(path)) {
            missing.push_back({questionNumber, path});
        }
    };
    for (std::size_t index = 0; index < records.size(); ++index) {
        const CExamInfo& record = *records[index];
        const int number = static_cast<int>(index + 1);
        if (record.textKey > 0) {
            look(number, record.textImagePath);
        }
        look(number, record.examImagePath);
        if (record.GetPrintHeight(kSectionObj) > 0.0f) {
            look(number, record.objectiveImagePath);
        }
        look(number, record.answerImagePath);
        look(number, record.explainImagePath);
    }
    // Every question's number carries the side mark.
    if (!records.empty()) {
        look(0, GetProgramAppFolder() + kSideMarkFile);
    }
    return missing;
}

} // namespace

bool ListCheckReport::Clean() const {
    return listProblem == ExamListProblem::None && listEncoding == ListEncoding::Cp949 &&
           warnings.empty() && missingImages.empty();
}

ListCheckLimits PaperListCheckLimits(const std::string& programFolder) {
    ListCheckLimits limits;
    limits.columnHeight = kColumnTop - kBottomLimit;
    limits.programFolder = programFolder;
    return limits;
}

ListCheckReport CheckExamInput() {
    ExamList records;
    ListCheckReport report = CheckList(GetProgramAppFolder().append(kExamListFile), {}, &records);
    report.missingImages = FindMissingImages(records);
    return report;
}

} // namespace quorvane
