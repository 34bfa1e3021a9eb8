#include "app/PaperRun.h"

#include "fs/Folders.h"
#include "paper/PaperFonts.h"

#include <algorithm>

namespace quorvane {

namespace {

struct PaperKindInfo {
    PaperKind kind;
    std::string_view name;
    std::string_view fileName;
};

constexpr PaperKindInfo kPaperKinds[] = {
    {PaperKind::Teacher, "teacher", "quorv.pdf"},
    {PaperKind::Student, "student", "quorv-student.pdf"},
    {PaperKind::Solutions, "solutions", "quorv-solutions.pdf"},
    {PaperKind::Key, "key", "quorv-key.pdf"},
};

const PaperKindInfo& InfoOf(PaperKind kind) {
    for (const PaperKindInfo& info : kPaperKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kPaperKinds[0];
}

} // namespace

std::string_view PaperKindName(PaperKind kind) {
    return InfoOf(kind).name;
}

std::optional<PaperKind> PaperKindFromName(std::string_view name) {
    for (const PaperKindInfo& info : kPaperKinds) {
        if (info.name == name) {
            return info.kind;
        }
    }
    return std::nullopt;
}

std::string_view PaperFileName(PaperKind kind) {
    return InfoOf(kind).fileName;
}

// Interim: the teacher paper through the fixed run, until the other papers are built.
PaperRunResult BuildPapers(const PaperRequest& request, const std::atomic<bool>* cancel) {
    PaperRunResult result;
    // Every paper but the teacher paper embeds its fonts; one that cannot be found refuses
    // the whole run before anything is read or written.
    const bool anyEmbeds = request.embedFonts ||
                           std::any_of(request.papers.begin(), request.papers.end(),
                                       [](PaperKind kind) { return kind != PaperKind::Teacher; });
    if (anyEmbeds) {
        const PaperFontFiles fonts = FindPaperFonts(request.fontFolder);
        if (!fonts.problem.empty()) {
            result.refusal = fonts.problem;
            return result;
        }
    }
    if (!request.programFolder.empty()) {
        SetProgramAppFolderOverride(request.programFolder);
    }
    if (!request.userFolder.empty()) {
        SetUserAppFolderOverride(request.userFolder);
    }
    for (const PaperKind kind : request.papers) {
        if (kind != PaperKind::Teacher) {
            continue;
        }
        if (cancel != nullptr && cancel->load()) {
            result.cancelled = true;
            break;
        }
        ExamPaperComposer composer;
        composer.shareImages = request.shareImages;
        composer.embedFonts = request.embedFonts;
        composer.fontFolder = request.fontFolder;
        if (!composer.OpenDocument()) {
            result.refusal = composer.OpenProblem().empty() ? std::string("PDF Library call fail!")
                                                            : composer.OpenProblem();
            return result;
        }
        ExamList examList;
        const BuildReport report = BuildExamPaper(composer, examList);
        result.listPath = report.listPath;
        result.listProblem = report.listProblem;
        for (const std::string& path : report.failedImages) {
            result.problems.push_back(
                {BuildProblem::Kind::Image, 0, path, "cannot load the image file " + path});
        }
        result.papers.push_back({kind, report.outputPath, report.written, composer.pageCount, {}});
    }
    return result;
}

} // namespace quorvane
