// The bash completion of both programs, run in bash as the shell would on a Tab.
#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::BuiltPrograms;
using testing::Lines;
using testing::Program;
using testing::RunProcess;
using testing::TempFolder;
namespace fs = std::filesystem;

constexpr const char* kBash = "/bin/bash";
// The script below names the same path in its own text, so the two have to change together.
constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Loads bash-completion and the script, splits the line into words as bash does (a word ends
// at a blank, and "=" stands as a word of its own), calls the function registered for the
// command with the cursor at the end of the line, and prints COMPREPLY one a line.
// Arguments: the script, the line, the folder to complete in.
constexpr const char* kCompleteLine = R"bash(
source /usr/share/bash-completion/bash_completion || exit 3
source "$1" || exit 3
cd "$3" || exit 3
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
COMP_WORDS=()
read -ra parts <<<"$COMP_LINE"
for part in "${parts[@]}"; do
    if [[ $part == --*=* ]]; then
        COMP_WORDS+=("${part%%=*}" "=")
        [[ -n ${part#*=} ]] && COMP_WORDS+=("${part#*=}")
    else
        COMP_WORDS+=("$part")
    fi
done
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
spec=$(complete -p "${COMP_WORDS[0]}") || exit 4
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$spec")
"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)bash";

// Gives each test a folder with known contents and a way to ask what a Tab would offer there.
// Completion runs in a real bash process, so the registered function is tested along with the
// words it returns.
class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBash) || !fs::exists(kBashCompletion)) {
            // The skip returns from here and keeps the test body from running.
            GTEST_SKIP() << "needs bash and bash-completion";
        }
        // Something to complete a folder from: a folder and a file beside it.
        fs::create_directories(work / "exams");
        testing::WriteFile(work / "exam.txt", "{}");
    }

    // What a Tab at the end of line offers, sorted.
    std::vector<std::string> Offered(const std::string& line,
                                     const char* script = QUORVANE_COMPLETION_SCRIPT) {
        // After -c and the script text, bash takes the next argument as $0, hence the "bash"; the
        // script, line and folder then become $1 to $3. Exit status 3 means that loading or
        // changing folder failed, and 4 that no completion is registered for the command, so
        // neither can pass for an empty offer.
        const testing::ProcessResult result = RunProcess(
            kBash, {"-c", kCompleteLine, "bash", script, line, work.string()}, temp.path);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> offered;
        for (const std::string& word : Lines(result.out)) {
            // With nothing to offer, printf still prints one empty line, which must not count as a
            // word.
            if (!word.empty()) {
                offered.push_back(word);
            }
        }
        // Expected lists have to be written in this order. Duplicates are kept, so a word offered
        // twice fails an exact comparison.
        std::sort(offered.begin(), offered.end());
        return offered;
    }

    TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    fs::path work = temp.path / "work";
};

TEST_F(Completion, OffersEveryOptionOfTheProgramsHelp) {
    for (const Program& program : BuiltPrograms()) {
        SCOPED_TRACE(program.name);
        const std::set<std::string> options =
            testing::LongOptions(testing::HelpText(program, temp.path));
        // Without this, a help text that yields no options would leave the loop below with nothing
        // to check.
        ASSERT_TRUE(options.contains("--program-folder"));
        // The first line ends in a blank, so the cursor is on an empty word; the second has begun
        // an option. Both must offer the full set, though further words are allowed here.
        for (const std::string& line :
             {std::string(program.name) + " ", std::string(program.name) + " --"}) {
            SCOPED_TRACE(line);
            const std::vector<std::string> offered = Offered(line);
            for (const std::string& option : options) {
                EXPECT_TRUE(std::ranges::find(offered, option) != offered.end())
                    << option << " is not offered";
            }
        }
    }
}

TEST_F(Completion, OffersTheValuesEachOptionTakes) {
    struct Row {
        const char* name;
        const char* line;
        std::vector<std::string> offered;
    };
    const std::vector<std::string> kinds = {"all",       "answer-sheet", "key",
                                            "solutions", "student",      "teacher"};
    const std::vector<std::string> folders = {"exams"};
    // Both ways of giving a value are covered because the function sees them differently. "--paper
    // s" has "s" after "--paper"; "--paper=s" is split into "--paper", "=" and "s", so the
    // previous word is "=". With "--paper=" the cursor is on the "=" itself. The offers must be
    // the same.
    const Row rows[] = {
        {"paper kinds after --paper", "quorvane-build --paper ", kinds},
        {"paper kinds after --paper= for the window", "quorvane --paper=", kinds},
        {"paper kinds that begin so", "quorvane-build --paper s", {"solutions", "student"}},
        {"paper kinds that begin so, after =",
         "quorvane-build --paper=s",
         {"solutions", "student"}},
        {"folders, not files, after --program-folder", "quorvane-build --program-folder ", folders},
        {"folders after --user-folder=", "quorvane --user-folder=ex", folders},
        {"folders after --font-folder", "quorvane-build --font-folder e", folders},
        {"nothing for a title", "quorvane-build --title ", {}},
        {"nothing for a subtitle", "quorvane --subtitle ", {}},
        {"the options that begin so",
         "quorvane-build --s",
         {"--seed", "--share-images", "--strict", "--subtitle"}},
        {"no --strict for the window", "quorvane --s", {"--seed", "--share-images", "--subtitle"}},
        {"no --check for the window", "quorvane --c", {"--choices"}},
        {"the build's --check", "quorvane-build --c", {"--check", "--choices"}},
        {"the answer sheet's choices", "quorvane-build --choices ", {"4", "5"}},
        {"the numbers of forms", "quorvane-build --forms ", {"2", "3", "4", "5"}},
        {"the numbers of forms, after = for the window", "quorvane --forms=", {"2", "3", "4", "5"}},
        {"nothing for a seed", "quorvane-build --seed ", {}},
        {"the forms option", "quorvane-build --fo", {"--font-folder", "--forms"}},
        {"an option after a folder", "quorvane-build --user-folder x --pa", {"--paper"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The whole list is compared, so a new option that begins with "--s", "--c" or "--fo"
        // needs its rows here changed as well.
        EXPECT_EQ(Offered(row.line), row.offered);
    }
}

TEST_F(Completion, OffersTheGradersOptionsLayoutFilesAndScans) {
    // With exam.txt and the exams folder from SetUp, there is now a file of each kind, so each row
    // can show what is left out as well as what is offered.
    testing::WriteFile(work / "sheet.json", "{}");
    testing::WriteFile(work / "scan.pdf", "%PDF");
    testing::WriteFile(work / "page.jpg", "");
    const testing::ProcessResult help = RunProcess(QUORVANE_GRADE_EXE, {"--help"}, temp.path);
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::set<std::string> options = testing::LongOptions(help.out);
    ASSERT_TRUE(options.contains("--sheet"));
    const std::vector<std::string> offered =
        Offered("quorvane-grade --", QUORVANE_GRADE_COMPLETION);
    // Stricter than the test for the other programs: an offered option that the help lacks fails
    // too. The set iterates in the same order as the sorted offers, so the two compare directly.
    EXPECT_EQ(offered, std::vector<std::string>(options.begin(), options.end()));

    struct Row {
        const char* name;
        const char* line;
        std::vector<std::string> offered;
    };
    // After "--sheet" the scans and exam.txt are left out. In the last row "k" is already the
    // value of "--key", so the cursor is on a plain argument, where sheet.json and exam.txt are
    // not offered.
    const Row rows[] = {
        {"layout files and folders after --sheet",
         "quorvane-grade --sheet ",
         {"exams", "sheet.json"}},
        {"any file after --key", "quorvane-grade --key e", {"exam.txt", "exams"}},
        {"folders after --out", "quorvane-grade --out=", {"exams"}},
        {"scans and folders as arguments",
         "quorvane-grade --key k ",
         {"exams", "page.jpg", "scan.pdf"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The grader has a completion script of its own, so the default one is replaced.
        EXPECT_EQ(Offered(row.line, QUORVANE_GRADE_COMPLETION), row.offered);
    }
}

} // namespace
} // namespace quorvane
