// quorvane-build: the build run without a window. Prints the paper's path on standard output
// (with --paper, the path of every paper written, one a line); what could not be used goes to
// standard error.
#include "app/BuildReportText.h"
#include "app/BuildRun.h"
#include "app/CommandLine.h"
#include "app/PaperRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

constexpr int kExitFailure = 1;

void Tell(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(ProgramKind::Build), line.c_str());
}

// The run of --paper, --title or --subtitle: every paper asked for, each written path on a
// line of its own.
int BuildAskedPapers(const CommandLineOptions& options) {
    const PaperRunResult result = BuildPapers(PaperRequestFrom(options));
    if (!result.refusal.empty()) {
        Tell(result.refusal);
        return kExitUsage;
    }
    bool unused = false;
    for (const BuildProblem& problem : result.problems) {
        Tell(problem.message);
        unused = unused || problem.kind != BuildProblem::Kind::Save;
    }
    bool allWritten = true;
    for (const PaperResult& paper : result.papers) {
        if (paper.written) {
            std::printf("%s\n", paper.outputPath.c_str());
        }
        allWritten = allWritten && paper.written;
    }
    std::fflush(stdout);
    if (!allWritten) {
        return kExitFailure;
    }
    return options.strict && unused ? kExitFailure : EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLineParse parse = ParseCommandLine(args, ProgramKind::Build);
    if (!parse.error.empty()) {
        Tell(parse.error);
        std::fputs(UsageText(ProgramKind::Build).c_str(), stderr);
        return kExitUsage;
    }
    const CommandLineOptions& options = parse.options;
    if (options.help || options.version) {
        std::fputs((options.help ? UsageText(ProgramKind::Build) : VersionText(ProgramKind::Build))
                       .c_str(),
                   stdout);
        return EXIT_SUCCESS;
    }
    if (AsksForPapers(options)) {
        return BuildAskedPapers(options);
    }
    ApplyFolderOverrides(options);

    ExamPaperComposer composer;
    composer.shareImages = options.shareImages;
    if (!composer.OpenDocument()) {
        Tell("PDF Library call fail!");
        return kExitFailure;
    }
    ExamList examList;
    const BuildReport report = BuildExamPaper(composer, examList);

    const std::vector<std::string> problems = DescribeProblems(report);
    for (const std::string& problem : problems) {
        Tell(problem);
    }
    if (!report.written) {
        Tell("cannot write the paper to " + report.outputPath);
        return kExitFailure;
    }
    std::printf("%s\n", report.outputPath.c_str());
    return options.strict && !problems.empty() ? kExitFailure : EXIT_SUCCESS;
}
