// quorvane-grade: grades scanned answer sheets. What was refused or needs a look goes to
// standard error; the scores go into the output folder.
#include "grade/GradeCommandLine.h"
#include "grade/GradeRun.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace quorvane;
    const GradeCommandLine line =
        ParseGradeCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kGradeProgramName, line.error.c_str());
        std::fputs(GradeUsageText().c_str(), stderr);
        return kExitBadInput;
    }
    if (line.help || line.version) {
        std::fputs((line.help ? GradeUsageText() : GradeVersionText()).c_str(), stdout);
        return kExitGraded;
    }
    const GradeOutcome outcome = RunGrading(line.request);
    for (const std::string& message : outcome.messages) {
        std::fprintf(stderr, "%s: %s\n", kGradeProgramName, message.c_str());
    }
    return outcome.status;
}
