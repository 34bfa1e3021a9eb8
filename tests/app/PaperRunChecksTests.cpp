// The shared build entry point: refused without a user folder, list warnings as problems.
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "fs/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace quorvane {
namespace {

using testing::LooksLikePdf;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Matches the PasswdHomeLookup signature and returns an empty string, so a lookup through it
// yields no home folder.
std::string NoPasswdEntry() {
    return {};
}

// Clears HOME and XDG_DATA_HOME and the password lookup; puts all back afterwards.
class NoHomeScope {
public:
    // Takes away every source of a home folder listed here and remembers each one. The environment
    // belongs to the whole process, so an object of this class affects everything that runs while
    // it lives.
    NoHomeScope() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            const char* value = std::getenv(kNames[i]);
            // The value is copied into a std::string before unsetenv, because the pointer from
            // getenv need not stay valid once the variable is removed. A variable that was not set
            // is kept as nullopt, which differs from one set to an empty text.
            saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kNames[i]);
        }
        previousLookup = SetPasswdHomeLookup(&NoPasswdEntry);
    }
    ~NoHomeScope() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // A variable that was unset before is skipped and so stays unset, rather than coming
            // back as an empty one.
            if (saved[i]) {
                setenv(kNames[i], saved[i]->c_str(), 1);
            }
        }
        SetPasswdHomeLookup(previousLookup);
    }
    // A copy would put the same environment and lookup back a second time, so copying is ruled
    // out.
    NoHomeScope(const NoHomeScope&) = delete;
    NoHomeScope& operator=(const NoHomeScope&) = delete;

private:
    static constexpr std::array<const char*, 2> kNames = {"HOME", "XDG_DATA_HOME"};
    // Runs parallel to kNames: saved[i] belongs to kNames[i], so both arrays must keep the same
    // size and order.
    std::array<std::optional<std::string>, 2> saved;
    PasswdHomeLookup previousLookup = nullptr;
};

class PaperRunChecksTest : public ::testing::Test {
protected:
    // Clears both folder overrides after each test, so none carries over into a later test of the
    // same process.
    void TearDown() override {
        SetProgramAppFolderOverride(std::nullopt);
        SetUserAppFolderOverride(std::nullopt);
    }

    PaperRequest Request(bool withUserFolder) const {
        PaperRequest request;
        request.programFolder = (temp.path / "program").string();
        if (withUserFolder) {
            request.userFolder = (temp.path / "user").string();
        }
        return request;
    }

    TempFolder temp;
};

TEST_F(PaperRunChecksTest, NoUserFolderRefusesTheRunBeforeAnythingIsWritten) {
    WriteFile(temp.path / "program" / "qvd" / "exam.txt", R"({"exam_list":[]})");
    const fs::path rootPaper = "/velmorra/kestrune/quorv/quorv.pdf";
    // Noted before the run and compared at the end, so the test holds whether or not the machine
    // already has such a file.
    const bool rootPaperBefore = fs::exists(rootPaper);
    // Lives to the end of the test body, so both rows run without a home folder. The ASSERT that
    // follows confirms this precondition; without it a missing refusal would prove nothing.
    NoHomeScope noHome;
    ASSERT_FALSE(UserFolderKnown());
    struct Row {
        const char* name;
        bool withUserFolder;
        bool refused;
    };
    // Both rows share the list and the environment and differ only in the user folder, which pins
    // the refusal on that.
    const Row rows[] = {{"no folder", false, true}, {"a folder given", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PaperRunResult result = BuildPapers(Request(row.withUserFolder));
        if (row.refused) {
            EXPECT_NE(result.refusal.find("--user-folder"), std::string::npos) << result.refusal;
            EXPECT_TRUE(result.papers.empty());
        } else {
            EXPECT_EQ(result.refusal, "");
            // The request names no papers and the list is empty, yet one paper is expected: the
            // default choice is written even without questions.
            ASSERT_EQ(result.papers.size(), 1u);
            EXPECT_TRUE(result.papers[0].written);
            EXPECT_TRUE(LooksLikePdf(ReadFile(temp.path / "user" / "quorv" / "quorv.pdf")));
        }
    }
    EXPECT_EQ(fs::exists(rootPaper), rootPaperBefore);
}

TEST_F(PaperRunChecksTest, ListWarningsBecomeCheckProblemsOfTheirQuestions) {
    WriteFile(temp.path / "program" / "qvd" / "exam.txt",
              R"({"exam_list":[{"exam_key":1,"answer_type_list":[{"answer_type":"sbj"}]},)"
              R"({"exam_key":1e12,"answer_type_list":[{"answer_type":"sbj"}]},)"
              R"({"exam_key":1,"answer_type_list":[{"answer_type":"sbj",)"
              R"("answer_print_height":-5}]}]})");
    const PaperRunResult result = BuildPapers(Request(true));
    std::vector<std::pair<int, std::string>> checks;
    // Images are never written here, so problems of other kinds may turn up among these. Only the
    // Check ones are collected, in the order given, and a Pages problem fails the test.
    for (const BuildProblem& problem : result.problems) {
        if (problem.kind == BuildProblem::Kind::Check) {
            checks.emplace_back(problem.questionNumber, problem.message);
        }
        EXPECT_NE(problem.kind, BuildProblem::Kind::Pages);
    }
    ASSERT_EQ(checks.size(), 2u);
    // Question numbers count from 1 in list order. The key 1e12 of the second entry is beyond a
    // 32-bit int and appears written out in full; the key 1 used by the first and third entries
    // adds no check.
    EXPECT_EQ(checks[0].first, 2);
    EXPECT_TRUE(checks[0].second.starts_with("warning: question 2, exam_key: 1000000000000"))
        << checks[0].second;
    EXPECT_EQ(checks[1].first, 3);
    EXPECT_NE(checks[1].second.find("answer_print_height: -5 is negative"), std::string::npos)
        << checks[1].second;
}

} // namespace
} // namespace quorvane
