#include "app/ExamListFile.h"

#include "fs/Files.h"
#include "sheet/ExamId.h"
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

// True when the member is a string holding a character that CP949 has no code for.
bool LosesCharacters(const JsonObject& members, const char* key) {
    if (!HasMemberOfType(members, key, JsonType::String)) {
        return false;
    }
    const std::u16string& text = members.find(DecodeUtf8(key))->second->text;
    return DecodeCp949(EncodeCp949(text)) != text;
}

// The check runs on the tree before any record is made, so a record that stops the loading
// does not stop the check; a check that fails leaves the encoding and warnings at their defaults.
void CheckLoadedList(const std::string& bytes, const JsonValue* root, const ListCheckLimits& limits,
                     ExamListFile& file) {
    try {
        file.encoding = DetectListEncoding(bytes);
        file.warnings = CheckExamList(bytes, root, limits);
    } catch (...) {
        file.encoding = ListEncoding::Cp949;
        file.warnings.clear();
    }
}

// Appends one record per "exam_list" element of the text and says what kept it from doing
// more. The parsed tree is gone when this returns, however it returns.
ExamListProblem LoadExamList(const std::string& bytes, const std::string& text,
                             const std::string& programFolder, ExamList& examList,
                             ExamListFile& file, const ListCheckLimits* checkLimits) {
    // The decoded text ends with a NUL, which is where the reader stops.
    const std::u16string wide = DecodeCp949(text);
    JsonSyntaxError syntax;
    const std::unique_ptr<JsonValue> root = ParseJsonText(wide.c_str(), &syntax);
    if (checkLimits != nullptr) {
        CheckLoadedList(bytes, root.get(), *checkLimits, file);
    }
    if (!root) {
        if (text.empty()) {
            return ExamListProblem::Unreadable;
        }
        if (syntax.line > 0) {
            file.syntax = syntax;
        }
        return ExamListProblem::NotJson;
    }
    if (root->type != JsonType::Object) {
        return ExamListProblem::NoExamList;
    }
    file.title = StringMember(root->members, kTitleKey);
    file.subtitle = StringMember(root->members, kSubtitleKey);
    file.titleLossy = LosesCharacters(root->members, kTitleKey);
    file.subtitleLossy = LosesCharacters(root->members, kSubtitleKey);
    const bool hasArray = HasMemberOfType(root->members, kExamListKey, JsonType::Array);
    const JsonArrayRef elements = JsonGetArray(root->members, kExamListKey);
    if (elements.size() > kMaxExamEntries) {
        file.entriesLeftOut = elements.size() - kMaxExamEntries;
    }
    for (std::size_t index = 0; index < elements.size() && index < kMaxExamEntries; ++index) {
        const JsonValue* element = elements[index];
        auto record = std::make_unique<CExamInfo>();
        // A non-object element has no members and gives a record of defaults.
        record->LoadFromEntry(element->members, programFolder);
        examList.push_back(std::move(record));
    }
    return hasArray ? ExamListProblem::None : ExamListProblem::NoExamList;
}

} // namespace

std::vector<ListText> ListTexts(const ExamListFile& list,
                                const std::optional<std::string>& titleOption,
                                const std::optional<std::string>& subtitleOption) {
    std::vector<ListText> texts;
    if (list.title && !titleOption) {
        texts.push_back({kTitleKey, &*list.title, list.titleLossy});
    }
    if (list.subtitle && !subtitleOption) {
        texts.push_back({kSubtitleKey, &*list.subtitle, list.subtitleLossy});
    }
    return texts;
}

ExamListFile LoadExamListFile(const std::string& programFolder, ExamList& examList,
                              const ListCheckLimits* checkLimits) {
    ExamListFile file;
    file.path = programFolder + std::string(kExamListFile);
    const std::string bytes = ReadFileBytes(file.path);
    file.examId = ExamIdOf(bytes);
    const std::string text = CutBlocksAtNul(bytes); // what the reader is given
    // Whatever goes wrong while the list is loaded, the paper is still made from the records
    // appended so far.
    try {
        file.problem = LoadExamList(bytes, text, programFolder, examList, file, checkLimits);
    } catch (...) {
        file.problem = ExamListProblem::LoadStopped;
    }
    return file;
}

} // namespace quorvane
