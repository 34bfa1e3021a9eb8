/*
 * Builds a CLI11 parser and turns the argument list into a GradeCommandLine; the help text comes
 * from the same option table. MakeApp binds each option to a field of the object it is given, so
 * parsing writes straight into it and that object has to outlive the parser. What a run cannot do
 * without is checked by hand after parsing, which lets --help and --version stand alone.
 */
#include "grade/GradeCommandLine.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace quorvane {

namespace {

constexpr std::size_t kHelpColumnWidth = 24;

// "Usage: NAME [OPTION]... SCAN..." first, then what the program does, then the options, as
// GNU programs print it (help2man reads that order).
class GradeUsageFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        // The two needed options are spelled out here because they are not registered as required.
        std::string text = "Usage: " + name + " --sheet FILE --key FILE [OPTION]... SCAN...\n";
        text += make_description(app);
        text += make_groups(app, mode);
        text += make_footer(app);
        return text;
    }
    // The scans are described in the text above; no positional section.
    std::string make_positionals(const CLI::App*) const override { return {}; }
};

// CLI11 takes the returned text as the error and an empty string as acceptance. The lambda copies
// what, since it runs long after this call has returned.
CLI::Validator NonEmpty(const std::string& what) {
    return CLI::Validator(
        [what](std::string& value) { return value.empty() ? "needs " + what : std::string(); }, "",
        "non-empty");
}

std::unique_ptr<CLI::App> MakeApp(GradeCommandLine& line) {
    auto app = std::make_unique<CLI::App>(
        "Grades scanned answer sheets. Each SCAN is a PDF (one sheet a page) or a\n"
        "PNG, JPEG or TIFF image. Finds each sheet's marks and QR code, reads its\n"
        "form, class, number and answers, scores them against the key, and writes\n"
        "scores.csv, scores.xlsx (with an item analysis) and check/ (a picture of\n"
        "every spot to verify by eye) into the output folder.\n\n"
        "The key has a line per objective question: \"<list number> <choice>[,...]\n"
        "[<points>]\", for example \"3 2 4\"; '#' starts a comment.",
        kGradeProgramName);
    app->formatter(std::make_shared<GradeUsageFormatter>());
    app->get_formatter()->column_width(kHelpColumnWidth);
    // Called without a name, this removes CLI11's own help flag, whose handling throws out of
    // parse. The plain --help flag below only sets line.help.
    app->set_help_flag();
    app->allow_extras(false);
    // TakeLast makes a repeated option override the earlier one: "--sheet a --sheet b" reads b
    // instead of failing.
    app->add_option("--sheet", line.request.sheetPath,
                    "the answer sheet's layout file\n(quorv-answer-sheet.json)")
        ->type_name("FILE")
        ->check(NonEmpty("a file"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--key", line.request.keyPath, "the answer key")
        ->type_name("FILE")
        ->check(NonEmpty("a file"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("--out", line.request.outFolder,
                    std::string("the folder written into (default ./") + kDefaultGradeFolder + ")")
        ->type_name("DIR")
        ->check(NonEmpty("a folder"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->add_option("scans", line.request.scans, "the scans")->type_name("SCAN");
    app->add_flag("--help", line.help, "show this help and exit");
    app->add_flag("--version", line.version, "show the version and exit");
    return app;
}

} // namespace

GradeCommandLine ParseGradeCommandLine(const std::vector<std::string>& args) {
    GradeCommandLine line;
    const std::unique_ptr<CLI::App> app = MakeApp(line);
    // CLI11's vector overload consumes arguments from the back, so "--key k a.pdf" has to be
    // handed over as "a.pdf k --key".
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app->parse(reversed);
    } catch (const CLI::ParseError& error) {
        line.error = error.what();
        // An empty error means success to the caller, so a failure without text still needs some.
        if (line.error.empty()) {
            line.error = "arguments not accepted";
        }
        return line;
    }
    // This comes before the checks below, or "--help" alone would be refused for lacking --sheet.
    if (line.help || line.version) {
        return line;
    }
    // Only the first thing lacking is reported, in the order sheet, key, scans.
    if (line.request.sheetPath.empty()) {
        line.error = "--sheet FILE is needed";
    } else if (line.request.keyPath.empty()) {
        line.error = "--key FILE is needed";
    } else if (line.request.scans.empty()) {
        line.error = "no SCAN given";
    }
    return line;
}

std::string GradeUsageText() {
    // Nothing is parsed here; the object only gives the options something to bind to.
    GradeCommandLine unused;
    return MakeApp(unused)->help();
}

std::string GradeVersionText() {
    return std::string(kGradeProgramName) + " " QUORVANE_VERSION "\n";
}

} // namespace quorvane
