// quorvane-build: the build run without a window. Prints the paper's path on standard output
// (with --paper, the path of every paper written, one a line); what could not be used goes to
// standard error.
#include "app/BuildReportText.h"
#include "app/BuildRun.h"
#include "app/CommandLine.h"
#include "app/ListCheckText.h"
#include "app/PaperRun.h"
#include "fs/Folders.h"
#include "fs/StandardDescriptors.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

constexpr int kExitFailure = 1;

// Standard output was closed when the program started: what is printed reaches nobody.
bool outputClosed = false;

bool OutputFailed() {
    return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || outputClosed;
}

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
    if (!result.forms.forms.empty() && !result.forms.anyMovable) {
        Tell("no question can move: every form is in the exam list's order (forms move only "
             "questions next to others of the same answer type)");
    }
    bool unused = false;
    bool incomplete = false;
    for (const BuildProblem& problem : result.problems) {
        Tell(problem.message);
        unused = unused || problem.kind != BuildProblem::Kind::Save;
        incomplete = incomplete || problem.kind == BuildProblem::Kind::Pages;
    }
    bool allWritten = true;
    for (const PaperResult& paper : result.papers) {
        if (paper.written) {
            std::printf("%s\n", paper.outputPath.c_str());
        }
        allWritten = allWritten && paper.written;
    }
    for (const std::string& path : result.formMapPaths) {
        std::printf("%s\n", path.c_str());
    }
    if (OutputFailed()) {
        Tell("cannot write to standard output");
        return kExitFailure;
    }
    // A paper cut short at the library's page limit is incomplete, --strict or not.
    if (!allWritten || incomplete) {
        return kExitFailure;
    }
    return options.strict && unused ? kExitFailure : EXIT_SUCCESS;
}

// --check: what the build would find, on standard error; nothing is written.
int RunCheck(const CommandLineOptions& options) {
    const ListCheckReport report = CheckExamInput(PaperRequestFrom(options));
    for (const std::string& line : DescribeListCheck(report)) {
        Tell(line);
    }
    return report.Clean() ? EXIT_SUCCESS : kExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    // A closed standard descriptor would be taken by the next file opened, the paper's
    // temporary file among them.
    outputClosed = quorvane::OpenClosedStandardDescriptors().output;
    // A closed pipe on standard output must not kill the run before the paper is saved; the
    // failed write is noticed at the end instead.
    std::signal(SIGPIPE, SIG_IGN);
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
    if (options.check) {
        ApplyFolderOverrides(options);
        return RunCheck(options);
    }
    if (AsksForPapers(options)) {
        return BuildAskedPapers(options);
    }
    ApplyFolderOverrides(options);
    if (!UserFolderKnown()) {
        Tell(NoUserFolderText());
        return kExitUsage;
    }

    ExamPaperComposer composer;
    composer.shareImages = options.shareImages;
    composer.embedFonts = options.embedFonts;
    composer.fontFolder = options.fontFolder.value_or("");
    if (!composer.OpenDocument()) {
        // A font that cannot be had is the user's to fix; nothing has been written.
        if (!composer.OpenProblem().empty()) {
            Tell(composer.OpenProblem());
            return kExitNoFont;
        }
        Tell(kLibraryFailedMessage);
        return kExitFailure;
    }
    ExamList examList;
    const BuildReport report = BuildExamPaper(composer, examList);

    const std::vector<std::string> problems = DescribeProblems(report);
    for (const std::string& problem : problems) {
        Tell(problem);
    }
    if (!report.written) {
        Tell("cannot write the paper to " + report.outputPath +
             (report.saveFailure.empty() ? "" : ": " + report.saveFailure));
        return kExitFailure;
    }
    std::printf("%s\n", report.outputPath.c_str());
    if (OutputFailed()) {
        Tell("cannot write to standard output; the paper is at " + report.outputPath);
        return kExitFailure;
    }
    // A paper cut short at the library's page limit is incomplete, --strict or not.
    if (report.firstDroppedQuestion > 0 || report.entriesLeftOut > 0) {
        return kExitFailure;
    }
    return options.strict && !problems.empty() ? kExitFailure : EXIT_SUCCESS;
}
