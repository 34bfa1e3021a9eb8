#include "app/ExamListFile.h"

#include "fs/Files.h"
#include "json/CodePage949.h"
#include "json/JsonFields.h"
#include "json/JsonReader.h"

#include <memory>
#include <string_view>

namespace quorvane {

namespace {

constexpr std::string_view kExamListFile = "/qvd/exam.txt";
constexpr const char* kExamListKey = "exam_list";
constexpr const char* kTitleKey = "title";
constexpr const char* kSubtitleKey = "subtitle";

bool HasMemberOfType(const JsonObject& members, const char* key, JsonType type) {
    const auto member = members.find(DecodeUtf8(key));
    return member != members.end() && member->second && member->second->type == type;
}

std::optional<std::string> StringMember(const JsonObject& members, const char* key) {
    if (!HasMemberOfType(members, key, JsonType::String)) {
        return std::nullopt;
    }
    return JsonGetString(members, key);
}

// Appends one record per "exam_list" element of the text and says what kept it from doing
// more. The parsed tree is gone when this returns, however it returns.
ExamListProblem LoadExamList(const std::string& text, const std::string& programFolder,
                             ExamList& examList, ExamListFile& file) {
    // The decoded text ends with a NUL, which is where the reader stops.
    const std::u16string wide = DecodeCp949(text);
    const std::unique_ptr<JsonValue> root = ParseJsonText(wide.c_str());
    if (!root) {
        return text.empty() ? ExamListProblem::Unreadable : ExamListProblem::NotJson;
    }
    if (root->type != JsonType::Object) {
        return ExamListProblem::NoExamList;
    }
    file.title = StringMember(root->members, kTitleKey);
    file.subtitle = StringMember(root->members, kSubtitleKey);
    const bool hasArray = HasMemberOfType(root->members, kExamListKey, JsonType::Array);
    for (const JsonValue* element : JsonGetArray(root->members, kExamListKey)) {
        auto record = std::make_unique<CExamInfo>();
        // A non-object element has no members and gives a record of defaults.
        record->LoadFromEntry(element->members, programFolder);
        examList.push_back(std::move(record));
    }
    return hasArray ? ExamListProblem::None : ExamListProblem::NoExamList;
}

} // namespace

ExamListFile LoadExamListFile(const std::string& programFolder, ExamList& examList) {
    ExamListFile file;
    file.path = programFolder + std::string(kExamListFile);
    const std::string text = ReadWholeFile(file.path);
    // Whatever goes wrong while the list is loaded, the paper is still made from the records
    // appended so far.
    try {
        file.problem = LoadExamList(text, programFolder, examList, file);
    } catch (...) {
        file.problem = ExamListProblem::LoadStopped;
    }
    return file;
}

} // namespace quorvane
