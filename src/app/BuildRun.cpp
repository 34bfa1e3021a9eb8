#include "app/BuildRun.h"

#include "fs/Files.h"
#include "fs/Folders.h"
#include "paper/VerificationCache.h"
#include "json/CodePage949.h"
#include "json/JsonFields.h"
#include "json/JsonReader.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace quorvane {

// "초4 - 단원평가" and "[1-2] 피타고라스의 정리" in CP949. The literal is split where a
// digit follows an escape, which would otherwise extend it.
const char* const kPaperTitle = "\xC3\xCA"
                                "4 - \xB4\xDC\xBF\xF8\xC6\xF2\xB0\xA1";
const char* const kPaperSubtitle =
    "[1-2] \xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA\xC0\xC7 \xC1\xA4\xB8\xAE";

namespace {

constexpr std::string_view kExamListFile = "/qvd/exam.txt";
constexpr std::string_view kOutputFolder = "/quorv";
constexpr std::string_view kOutputFile = "/quorv.pdf";
constexpr const char* kExamListKey = "exam_list";

// Appends one record per "exam_list" element of the text and says what kept it from doing
// more. The parsed tree is gone when this returns, however it returns.
ExamListProblem LoadExamList(const std::string& text, ExamList& examList) {
    // The decoded text ends with a NUL, which is where the reader stops.
    const std::u16string wide = DecodeCp949(text);
    const std::unique_ptr<JsonValue> root = ParseJsonText(wide.c_str());
    if (!root) {
        return text.empty() ? ExamListProblem::Unreadable : ExamListProblem::NotJson;
    }
    if (root->type != JsonType::Object) {
        return ExamListProblem::NoExamList;
    }
    const auto member = root->members.find(DecodeUtf8(kExamListKey));
    const bool hasArray =
        member != root->members.end() && member->second && member->second->type == JsonType::Array;
    for (const JsonValue* element : JsonGetArray(root->members, kExamListKey)) {
        auto record = std::make_unique<CExamInfo>();
        // A non-object element has no members and gives a record of defaults.
        record->LoadFromEntry(element->members);
        examList.push_back(std::move(record));
    }
    return hasArray ? ExamListProblem::None : ExamListProblem::NoExamList;
}

std::vector<std::string> UniqueInOrder(const std::vector<std::string>& paths) {
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    for (const std::string& path : paths) {
        if (seen.insert(path).second) {
            unique.push_back(path);
        }
    }
    return unique;
}

} // namespace

BuildReport BuildExamPaper(ExamPaperComposer& composer, ExamList& examList) {
    BuildReport report;
    report.listPath = GetProgramAppFolder().append(kExamListFile);
    const std::string text = ReadWholeFile(report.listPath);

    // Whatever goes wrong while the list is loaded, the paper is still made from the records
    // appended so far.
    try {
        report.listProblem = LoadExamList(text, examList);
    } catch (...) {
        report.listProblem = ExamListProblem::LoadStopped;
    }

    composer.showAnswers = true;
    composer.showExplanations = true;
    if (composer.verificationCacheFile.empty()) {
        composer.verificationCacheFile = VerificationCache::DefaultFile();
    }
    // All pages exist before the title block is drawn, so it always lands on the first one.
    composer.LayOutQuestions(examList);
    composer.DrawTitleBlock(kPaperTitle, kPaperSubtitle);
    composer.DrawQuestions(examList);

    const std::string outputFolder = GetUserAppFolder().append(kOutputFolder);
    EnsureDirectory(outputFolder);
    report.outputPath = outputFolder + std::string(kOutputFile);
    report.written = composer.SaveDocument(report.outputPath);
    composer.FreeDocument();
    report.failedImages = UniqueInOrder(composer.FailedImages());
    return report;
}

} // namespace quorvane
