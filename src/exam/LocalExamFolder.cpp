#include "exam/CExamInfo.h"

#include "fs/Folders.h"
#include "json/CodePage949.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quorvane {

namespace {

// <program folder>/qvd/local_exam/ek-<key>/<key>-print-<type>-<section>.png
constexpr std::string_view kLocalExamFolder = "/qvd/local_exam/ek-";
// <program folder>/qvd/local_text/tk-<key>/<key>-print-text.png
constexpr std::string_view kLocalTextFolder = "/qvd/local_text/tk-";
constexpr std::string_view kPrintInfix = "-print-";
constexpr std::string_view kExamImageSuffix = "-exam.png";
constexpr std::string_view kObjectiveImageSuffix = "-objective.png";
constexpr std::string_view kAnswerImageSuffix = "-answer.png";
constexpr std::string_view kExplainImageSuffix = "-explain.png";
constexpr std::string_view kTextImageName = "-print-text.png";
// A separator, or a byte that would end the path early at the file system call.
constexpr std::string_view kPathBreakingBytes("/\0", 2);

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The answer type as it may stand inside a file name: CP949 text in its UTF-8 form, since
// file names here are UTF-8. The exam list is outside input, so a type that could lead out
// of the question's folder ('/', a NUL, "." or "..") gives none.
std::optional<std::string> AnswerTypeFileNamePart(std::string_view answerType) {
    std::string part =
        IsAscii(answerType) ? std::string(answerType) : EncodeUtf8(DecodeCp949(answerType));
    const bool unsafe = answerType.find_first_of(kPathBreakingBytes) != std::string_view::npos ||
                        part.find_first_of(kPathBreakingBytes) != std::string::npos ||
                        part == "." || part == "..";
    if (unsafe) {
        return std::nullopt;
    }
    return part;
}

} // namespace

void CExamInfo::BuildImagePaths() {
    BuildImagePaths(GetProgramAppFolder());
}

void CExamInfo::BuildImagePaths(const std::string& programFolder) {
    const std::optional<std::string> typePart = AnswerTypeFileNamePart(answerType);
    if (!typePart) {
        // Nothing is drawn for a record without paths.
        textImagePath.clear();
        examImagePath.clear();
        objectiveImagePath.clear();
        answerImagePath.clear();
        explainImagePath.clear();
        return;
    }

    // The key names the folder as an unsigned 32-bit number: -1 gives 4294967295.
    const std::string key = std::to_string(static_cast<std::uint32_t>(examKey));
    std::string folder = programFolder;
    folder.append(kLocalExamFolder).append(key);
    const std::string namePrefix = folder + "/" + key + std::string(kPrintInfix) + *typePart;
    examImagePath = namePrefix + std::string(kExamImageSuffix);
    objectiveImagePath = namePrefix + std::string(kObjectiveImageSuffix);
    answerImagePath = namePrefix + std::string(kAnswerImageSuffix);
    explainImagePath = namePrefix + std::string(kExplainImageSuffix);

    textImagePath.clear();
    if (textKey > 0) {
        const std::string text = std::to_string(textKey);
        textImagePath = programFolder;
        textImagePath.append(kLocalTextFolder)
            .append(text)
            .append("/")
            .append(text)
            .append(kTextImageName);
    }
}

} // namespace quorvane
