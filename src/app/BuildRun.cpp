#include "app/BuildRun.h"

#include "app/ListCheckRun.h"
#include "fs/Files.h"
#include "fs/Folders.h"
#include "layout/DrawnImages.h"
#include "images/VerificationCache.h"

#include <string_view>

namespace quorvane {

// "초4 - 단원평가" and "[1-2] 피타고라스의 정리" in CP949. The literal is split where a
// digit follows an escape, which would otherwise extend it.
const char* const kPaperTitle = "\xC3\xCA"
                                "4 - \xB4\xDC\xBF\xF8\xC6\xF2\xB0\xA1";
const char* const kPaperSubtitle =
    "[1-2] \xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA\xC0\xC7 \xC1\xA4\xB8\xAE";

namespace {

constexpr std::string_view kOutputFolder = "/quorv";
constexpr std::string_view kOutputFile = "/quorv.pdf";

} // namespace

BuildReport BuildExamPaper(ExamPaperComposer& composer, ExamList& examList) {
    BuildReport report;
    // The list's own title and subtitle are not read here: this run prints the fixed texts.
    const ListCheckLimits checkLimits = PaperListCheckLimits();
    ExamListFile list = LoadExamListFile(GetProgramAppFolder(), examList, &checkLimits);
    report.listPath = list.path;
    report.listProblem = list.problem;
    report.entriesLeftOut = list.entriesLeftOut;

    composer.showAnswers = true;
    composer.showExplanations = true;
    if (composer.verificationCacheFile.empty()) {
        composer.verificationCacheFile = VerificationCache::DefaultFile();
    }
    // All pages exist before the title block is drawn, so it always lands on the first one.
    composer.LayOutQuestions(examList);
    report.firstDroppedQuestion = composer.FirstDroppedQuestion(examList);
    report.pagesKept = composer.firstRefusedPage > 0 ? composer.firstRefusedPage - 1 : 0;
    composer.DrawTitleBlock(kPaperTitle, kPaperSubtitle);
    composer.DrawQuestions(examList);

    const std::string outputFolder = GetUserAppFolder().append(kOutputFolder);
    EnsureDirectory(outputFolder);
    report.outputPath = outputFolder + std::string(kOutputFile);
    report.written = composer.SaveDocument(report.outputPath);
    report.saveFailure = composer.SaveFailure();
    composer.FreeDocument();
    report.failedImages = UniqueInOrder(composer.FailedImages());
    // At their defaults when the check failed.
    report.listWarnings = std::move(list.warnings);
    report.listEncoding = list.encoding;
    return report;
}

} // namespace quorvane
