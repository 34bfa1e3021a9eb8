// quorvane-build: the build run without a window. Prints the paper's path on standard output;
// what could not be used goes to standard error.
#include "app/BuildReportText.h"
#include "app/BuildRun.h"
#include "app/CommandLine.h"
#include "app/ListCheckText.h"
#include "fs/Folders.h"

#include <csignal>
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

// --check: what the build would find, on standard error; nothing is written.
int RunCheck() {
    const ListCheckReport report = CheckExamInput();
    for (const std::string& line : DescribeListCheck(report)) {
        Tell(line);
    }
    return report.Clean() ? EXIT_SUCCESS : kExitFailure;
}

} // namespace

int main(int argc, char** argv) {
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
    ApplyFolderOverrides(options);
    if (options.check) {
        return RunCheck();
    }
    if (!UserFolderKnown()) {
        Tell(NoUserFolderText());
        return kExitUsage;
    }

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
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        Tell("cannot write to standard output; the paper is at " + report.outputPath);
        return kExitFailure;
    }
    // A paper cut short at the library's page limit is incomplete, --strict or not.
    if (report.firstDroppedQuestion > 0) {
        return kExitFailure;
    }
    return options.strict && !problems.empty() ? kExitFailure : EXIT_SUCCESS;
}
