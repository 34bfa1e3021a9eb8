// The paper run with embedded fonts: a font that cannot be found refuses the run before
// anything is read or written.
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "fs/Folders.h"

#include <gtest/gtest.h>

#include <iterator>

namespace quorvane {
namespace {

using testing::ReadFile;
using testing::TempFolder;
namespace fs = std::filesystem;

// Sets up requests that ask for embedded fonts. No test of this class writes a program folder, so
// the papers are built without an exam list.
class PaperRunFontsTest : public ::testing::Test {
protected:
    // Both overrides are cleared after each test so that folders set through them do not reach the
    // next one.
    void TearDown() override {
        SetProgramAppFolderOverride(std::nullopt);
        SetUserAppFolderOverride(std::nullopt);
    }

    // Leaves the paper choice at its default, which the last test relies on to get a single paper.
    // Tests change the returned copy for other cases.
    PaperRequest Request() const {
        PaperRequest request;
        request.programFolder = (temp.path / "program").string();
        request.userFolder = (temp.path / "user").string();
        request.embedFonts = true;
        return request;
    }

    TempFolder temp;
};

TEST_F(PaperRunFontsTest, MissingFontRefusesTheRun) {
    struct Row {
        const char* name;
        std::vector<PaperKind> papers;
        bool embedFonts;
    };
    // The two rows reach the font lookup by different ways: the teacher paper needs embedFonts,
    // while the student paper needs fonts even with the flag off.
    for (const Row& row : {Row{"teacher paper with embedded fonts", {PaperKind::Teacher}, true},
                           Row{"a paper that always embeds", {PaperKind::Student}, false}}) {
        SCOPED_TRACE(row.name);
        PaperRequest request = Request();
        request.papers = row.papers;
        request.embedFonts = row.embedFonts;
        // This folder is never created, so the font search in it cannot succeed.
        request.fontFolder = (temp.path / "no-fonts-here").string();
        const PaperRunResult result = BuildPapers(request);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the message begins with this text.
        EXPECT_EQ(result.refusal.rfind("cannot find the font NanumGothic Bold", 0), 0u)
            << result.refusal;
        EXPECT_TRUE(result.papers.empty());
        // The user folder did not exist before the run, so its absence shows that the refusal came
        // before any output folder was made.
        EXPECT_FALSE(fs::exists(temp.path / "user"));
    }
}

TEST_F(PaperRunFontsTest, PapersToHandOutEmbedTheTeacherPaperOnlyWhenAsked) {
    // Both passes write to the same user folder, and each one reads its papers back before the
    // next pass starts.
    for (const bool embedFonts : {false, true}) {
        SCOPED_TRACE(embedFonts ? "with embedFonts" : "without embedFonts");
        PaperRequest request = Request();
        request.papers = {std::begin(kAllPaperKinds), std::end(kAllPaperKinds)};
        request.embedFonts = embedFonts;
        const PaperRunResult result = BuildPapers(request);
        EXPECT_EQ(result.refusal, "");
        ASSERT_EQ(result.papers.size(), 4u);
        for (const PaperResult& paper : result.papers) {
            SCOPED_TRACE(std::string(PaperKindName(paper.kind)));
            ASSERT_TRUE(paper.written);
            const std::string pdf = ReadFile(paper.outputPath);
            // With the flag off, three of the four kinds embed and the teacher paper does not;
            // with it on, all four do.
            const bool embedded = embedFonts || paper.kind != PaperKind::Teacher;
            // FontFile2 is the PDF key for an embedded TrueType program, and the plus sign follows
            // the tag of a font subset. The last two names are those of fonts referred to without
            // embedding, so they must appear exactly when the first two do not. The search works
            // on the raw bytes of the file.
            EXPECT_EQ(pdf.find("/FontFile2") != std::string::npos, embedded);
            EXPECT_EQ(pdf.find("+NanumGothicBold") != std::string::npos, embedded);
            EXPECT_EQ(pdf.find("/Dotum,Bold") != std::string::npos, !embedded);
            EXPECT_EQ(pdf.find("/Helvetica") != std::string::npos, !embedded);
        }
    }
}

TEST_F(PaperRunFontsTest, TeacherPaperEmbedsWhenAsked) {
    // Here the paper choice stays at its default, so the embedding is also checked for a request
    // that names no kinds.
    const PaperRunResult result = BuildPapers(Request());
    EXPECT_EQ(result.refusal, "");
    ASSERT_EQ(result.papers.size(), 1u);
    ASSERT_TRUE(result.papers[0].written);
    const std::string pdf = ReadFile(result.papers[0].outputPath);
    EXPECT_NE(pdf.find("+NanumGothicBold"), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile2"), std::string::npos);
}

} // namespace
} // namespace quorvane
