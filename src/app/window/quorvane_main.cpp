// quorvane: builds the exam paper and shows it in a window.
#include "app/CommandLine.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/DisplayCheck.h"
#include "app/window/PlatformStartGuard.h"
#include "app/window/Translations.h"
#include "pdf/PaperFonts.h"
#include "fs/StandardDescriptors.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv) {
    // A closed standard descriptor would be taken by the next file opened, the paper's
    // temporary file among them.
    quorvane::OpenClosedStandardDescriptors();
    using namespace quorvane;
    constexpr ProgramKind kKind = ProgramKind::Window;
    const CommandLineParse parse = ParseCommandLine({argv + 1, argv + argc}, kKind);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", ProgramName(kKind), parse.error.c_str(),
                     UsageText(kKind).c_str());
        return kExitUsage;
    }
    if (parse.options.help || parse.options.version) {
        std::fputs((parse.options.help ? UsageText(kKind) : VersionText(kKind)).c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (parse.options.embedFonts) {
        // Checked before the window opens: a paper asked for with embedded fonts is never
        // shown with other fonts.
        const PaperFontFiles fonts = FindPaperFonts(parse.options.fontFolder.value_or(""));
        if (!fonts.problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", ProgramName(kKind), fonts.problem.c_str());
            return kExitNoFont;
        }
    }
    if (!DisplayNamed(std::getenv)) {
        std::fputs(NoDisplayText().c_str(), stderr);
        return kExitNoDisplay;
    }
    ApplyFolderOverrides(parse.options);
    // Every argument has been read above; Qt gets none to reinterpret.
    int qtArgc = 1;
    std::optional<PlatformStartGuard> startGuard(std::in_place);
    QApplication application(qtArgc, argv);
    startGuard.reset();
    // Korean texts for a Korean locale, English otherwise.
    Translations translations;
    translations.Install(QLocale::system());
    CQuorvaneDlg dialog(PaperRequestFrom(parse.options));
    dialog.OnInitDialog();
    dialog.show();
    return application.exec();
}
