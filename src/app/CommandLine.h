#pragma once

#include "app/PaperRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// Which of the two executables reads the command line; --strict belongs to the one without
// a window.
enum class ProgramKind {
    Window,
    Build,
};

struct CommandLineOptions {
    // The folder that holds qvd/, and the folder in which quorv/ is made; absent: the
    // platform's folders.
    std::optional<std::string> programFolder;
    std::optional<std::string> userFolder;
    bool shareImages = false;
    // Korean fonts embedded in the paper; fontFolder holds their files (absent: fontconfig).
    bool embedFonts = false;
    std::optional<std::string> fontFolder;
    bool strict = false;
    // quorvane-build only: check the exam list, its images, and the titles and fonts of the
    // build the other options ask for; write nothing.
    bool check = false;
    bool help = false;
    bool version = false;
    // The papers of --paper, in the order given ("all" gives the four and the answer sheet, in
    // their order); empty when none was asked for.
    std::vector<PaperKind> papers;
    // The answer sheet's bubbles per objective question (--choices): 4 or 5.
    int choices = 5;
    // Exam forms, kMinForms to kMaxForms; absent: none. seed chooses their deal.
    std::optional<int> forms;
    std::uint64_t seed = 0;
    // UTF-8 as typed.
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
};

struct CommandLineParse {
    CommandLineOptions options;
    // Empty when every argument was accepted; otherwise what was wrong, for the usage message.
    std::string error;
};

// Exit status for arguments that were not accepted.
inline constexpr int kExitUsage = 2;
// Exit status for a font to embed that cannot be found or loaded; nothing has been written.
inline constexpr int kExitNoFont = 2;

// Reads the arguments that follow the program name. Options take "--name DIR" or
// "--name=DIR"; an unknown option, a positional argument, or a missing or empty DIR is an
// error, as is a KIND of --paper other than teacher, student, solutions, key, answer-sheet or
// all, and an N of --choices other than 4 or 5. An option given twice keeps its last value,
// except --paper, which adds each.
CommandLineParse ParseCommandLine(const std::vector<std::string>& args, ProgramKind kind);

// The executable's name as the user types it.
const char* ProgramName(ProgramKind kind);

// The help text, ending with a line break. The defaults shown are this user's folders.
std::string UsageText(ProgramKind kind);

// "<program name> <version>\n".
std::string VersionText(ProgramKind kind);

// True when the options ask for more than the specified run: a paper, a title, a subtitle or
// forms.
bool AsksForPapers(const CommandLineOptions& options);

// The request of the options: their papers (the teacher paper when none; with forms and no
// paper named, every paper), forms and seed, title, subtitle,
// folders (empty where not given) and image sharing.
PaperRequest PaperRequestFrom(const CommandLineOptions& options);

// Makes every path of the build run start at the folders given (those not given keep the
// platform's folder).
void ApplyFolderOverrides(const CommandLineOptions& options);

} // namespace quorvane
