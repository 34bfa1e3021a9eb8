/*
 * Dry-runs the opening steps of a build and collects what they turn up in one ListCheckReport.
 * CheckExamInput first derives height limits from the papers asked for, because the list loader
 * takes them along with the records it fills; the image search then walks those records, and the
 * title check reads the loaded list. A failed check only adds to the report and the next one still
 * runs, whereas BuildPapers returns at its first refusal. BuildPapers takes its limits from
 * RequestListCheckLimits too, so both hold the list to the same heights.
 */
#include "app/ListCheckRun.h"

#include "app/ExamListFile.h"
#include "app/PaperTitles.h"
#include "exam/SectionNames.h"
#include "fs/Files.h"
#include "fs/Folders.h"
#include "fs/RegularFile.h"
#include "key/AnswerKey.h"
#include "layout/PaperDescription.h"
#include "layout/PaperGeometry.h"
#include "layout/PaperStyle.h"
#include "pdf/PaperFonts.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

namespace quorvane {

namespace {

// The files the teacher paper draws for the records, as the drawing pass would load them.
std::vector<MissingImage> FindMissingImages(const ExamList& records) {
    std::vector<MissingImage> missing;
    // Shared by all the records, so a text image used by questions 3, 4 and 5 is reported once,
    // under question 3.
    std::unordered_set<std::string> seen;
    const auto look = [&](int questionNumber, const std::string& path) {
        // The insert marks a path as seen whether or not the file turns out to be there, so no
        // path is looked up on disk twice.
        if (path.empty() || !seen.insert(path).second) {
            return;
        }
        const FileKind kind = StatFile(path).kind;
        if (kind != FileKind::Regular) {
            missing.push_back({questionNumber, path, kind == FileKind::Other});
        }
    };
    for (std::size_t index = 0; index < records.size(); ++index) {
        const CExamInfo& record = *records[index];
        const int number = static_cast<int>(index + 1);
        // A record without a positive text key has no shared text to draw, so its text image path
        // is ignored. The lookups from here on follow the drawing order that the report promises.
        if (record.textKey > 0) {
            look(number, record.textImagePath);
        }
        look(number, record.examImagePath);
        // With a zero or negative height the objective image is not looked up, and a missing file
        // there goes unreported.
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

// The title and subtitle the build would print: their refusals and warnings.
void CheckTitles(const PaperRequest& request, const ExamListFile& list, ListCheckReport& report) {
    // Filled by TitleOptionRefusal with the converted text; here only the refusal it returns
    // matters.
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    if (request.title) {
        if (std::string refusal = TitleOptionRefusal("title", *request.title, title);
            !refusal.empty()) {
            report.refusals.push_back(std::move(refusal));
        }
    }
    if (request.subtitle) {
        if (std::string refusal = TitleOptionRefusal("subtitle", *request.subtitle, subtitle);
            !refusal.empty()) {
            report.refusals.push_back(std::move(refusal));
        }
    }
    // A teacher paper alone, with no title, subtitle or forms asked for, prints fixed texts, so
    // nothing in the list's own titles can warn or refuse. Refusals of given options are already
    // recorded by now.
    if (!PrintsListTitles(request)) {
        return;
    }
    // One text can give both a warning and a refusal: losing characters does not exempt it from
    // the length limit.
    for (const ListText& text : ListTexts(list, request.title, request.subtitle)) {
        if (text.lossy) {
            report.titleWarnings.push_back(LossyListTextWarning(text.member));
        }
        if (std::string refusal = TitleLengthRefusal(text.member, "the exam list's", *text.cp949);
            !refusal.empty()) {
            report.refusals.push_back(std::move(refusal));
        }
    }
}

// The fonts the build would embed, found and loaded as it loads them.
void CheckFonts(const PaperRequest& request, ListCheckReport& report) {
    if (!EmbedsAnyFonts(request)) {
        return;
    }
    const PaperFontFiles fonts = FindPaperFonts(request.fontFolder);
    std::string problem = fonts.problem;
    // The trial load needs files that were found, so it runs only when the search reported no
    // problem; at most one font refusal results.
    if (problem.empty()) {
        LoadPaperFontsTrial(fonts, problem);
    }
    if (!problem.empty()) {
        report.refusals.push_back(std::move(problem));
    }
}

// The key the blueprint would read, read as the build reads it.
void CheckKey(const PaperRequest& request, ListCheckReport& report) {
    if (request.keyFile.empty()) {
        return;
    }
    // An absent key is the sign of failure, and only then is the error used. The choices must be
    // the request's own, since the key is read for a sheet with that many; the parsed key itself
    // is dropped.
    if (AnswerKeyRead read = ReadAnswerKey(request.keyFile, request.choices); !read.key) {
        report.refusals.push_back(std::move(read.error));
    }
}

} // namespace

// Each finding has a term here, so a new kind of finding in the report needs one too. A syntax
// error needs none of its own, as it accompanies the NotJson list problem. An encoding other than
// CP949 alone makes the check unclean.
bool ListCheckReport::Clean() const {
    return listProblem == ExamListProblem::None && listEncoding == ListEncoding::Cp949 &&
           warnings.empty() && missingImages.empty() && entriesLeftOut == 0 &&
           titleWarnings.empty() && refusals.empty();
}

ListCheckLimits PaperListCheckLimits(const std::string& programFolder) {
    ListCheckLimits limits;
    // Heights are measured upwards from the bottom of the page, so the column is its top minus the
    // lowest usable position.
    limits.columnHeight = kColumnTop - kBottomLimit;
    limits.programFolder = programFolder;
    return limits;
}

ListCheckLimits PaperListCheckLimits(const std::vector<PaperDescription>& papers,
                                     const std::string& programFolder) {
    ListCheckLimits limits = PaperListCheckLimits(programFolder);
    // Keeps the smallest candidate, with zero or less meaning that no limit is set yet; a plain
    // minimum would stay at zero.
    const auto lower = [](double& limit, double candidate) {
        limit = limit > 0.0 ? std::min(limit, candidate) : candidate;
    };
    // Collected apart from limits.columnHeight, which already holds the teacher paper's height and
    // would otherwise cap papers with taller columns.
    double column = 0.0;
    for (const PaperDescription& paper : papers) {
        // An empty column of a page after the first, in layout units: on A4 exactly the
        // teacher paper's.
        const double height = PageTopsOf(paper, false).columnTop - kBottomLimit;
        lower(column, height);
        for (const SectionStep& step : paper.steps) {
            // A section drawn at a scale fills the column sooner, so its unscaled limit is the
            // height divided by the scale. For a 600-point column, scale 1.5 gives 600 / 1.5 =
            // 400, which replaces the 600 of a paper drawing the same section at scale 1. The
            // scale must not be zero.
            const double limit = height / static_cast<double>(step.scale);
            if (step.section == kSectionText) {
                lower(limits.sections.text, limit);
            } else if (step.section == kSectionQuestion) {
                lower(limits.sections.question, limit);
            } else if (step.section == kSectionAnswer) {
                lower(limits.sections.answer, limit);
            } else if (step.section == kSectionExplain) {
                lower(limits.sections.explain, limit);
            }
        }
    }
    // Without papers the teacher paper's column height stays in place.
    if (column > 0.0) {
        limits.columnHeight = column;
    }
    return limits;
}

ListCheckLimits RequestListCheckLimits(const PaperRequest& request,
                                       const std::string& programFolder) {
    std::vector<PaperDescription> papers;
    // The answer sheet and the blueprint have no description and are passed over. A kind asked for
    // twice does no harm, because only the lowest limits count.
    for (const PaperKind kind : request.papers) {
        if (std::optional<PaperDescription> paper = PaperDescriptionFor(request, kind)) {
            papers.push_back(*paper);
        }
    }
    if (papers.empty()) {
        // The answer sheet alone draws no sections; the list is checked as the teacher paper
        // on the request's sheet would draw it.
        papers.push_back(OnPage(TeacherPaper(), request.pageSize));
    }
    return PaperListCheckLimits(papers, programFolder);
}

ListCheckReport CheckExamInput(const PaperRequest& request) {
    ExamList records;
    const ListCheckLimits limits = RequestListCheckLimits(request, {});
    ExamListFile list = LoadExamListFile(GetProgramAppFolder(), records, &limits);
    ListCheckReport report;
    // The list is emptied piece by piece, but CheckTitles still reads it below, so its titles must
    // stay in it until then.
    report.listPath = std::move(list.path);
    report.listProblem = list.problem;
    report.listEncoding = list.encoding;
    report.listSyntax = list.syntax;
    report.warnings = std::move(list.warnings);
    report.missingImages = FindMissingImages(records);
    report.entriesLeftOut = list.entriesLeftOut;
    // These three append to the same refusals, so their order here is the order in which the
    // refusals are shown.
    CheckTitles(request, list, report);
    CheckFonts(request, report);
    CheckKey(request, report);
    return report;
}

} // namespace quorvane
