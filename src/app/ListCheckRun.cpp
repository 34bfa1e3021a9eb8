#include "app/ListCheckRun.h"

#include "app/ExamListFile.h"
#include "exam/SectionNames.h"
#include "fs/Files.h"
#include "fs/Folders.h"
#include "paper/PaperGeometry.h"
#include "paper/PaperStyle.h"

#include <unordered_set>
#include <utility>

namespace quorvane {

namespace {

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
    const ListCheckLimits limits = PaperListCheckLimits();
    ExamListFile list = LoadExamListFile(GetProgramAppFolder(), records, &limits);
    ListCheckReport report;
    report.listPath = std::move(list.path);
    report.listProblem = list.problem;
    report.listEncoding = list.encoding;
    report.listSyntax = list.syntax;
    report.warnings = std::move(list.warnings);
    report.missingImages = FindMissingImages(records);
    return report;
}

} // namespace quorvane
