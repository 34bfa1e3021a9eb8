// BuildPapers writing the answer sheet of the bundled sample: the sheet, its layout file, and
// what the run tells when the layout file cannot be written.
#include "app/ExamListFile.h"
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "sheet/ExamId.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvane {
namespace {

using testing::ReadFile;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kSampleFolder = std::string(QUORVANE_SOURCE_DIR) + "/sample";

std::unique_ptr<JsonValue> ParseUtf8(const std::string& text) {
    const std::u16string wide = DecodeUtf8(text);
    return ParseJsonText(wide.c_str());
}

// An absent key or a null value yields one shared default JsonValue, so a layout lacking a member
// fails an expectation instead of dereferencing null. It is static because callers keep references
// into the result.
const JsonValue& Member(const JsonValue& object, const char16_t* key) {
    static const JsonValue missing;
    const auto found = object.members.find(key);
    return found != object.members.end() && found->second ? *found->second : missing;
}

// Asks for the answer sheet alone, so papers[0] of the result is that sheet. The sample is the
// program folder, while the tests look for output below userFolder, a temporary one.
PaperRequest SheetRequest(const fs::path& userFolder, int choices) {
    PaperRequest request;
    request.papers = {PaperKind::AnswerSheet};
    request.programFolder = kSampleFolder;
    request.userFolder = userFolder.string();
    request.choices = choices;
    return request;
}

// Loads the sample's list on its own first, so that its records serve as the expected values for
// the layout file the run writes.
TEST(AnswerSheetRun, TheSampleGetsItsSheetAndLayoutFile) {
    ExamList records;
    const ExamListFile list = LoadExamListFile(kSampleFolder, records);
    ASSERT_EQ(list.problem, ExamListProblem::None);
    ASSERT_FALSE(records.empty());
    for (const int choices : {5, 4}) {
        SCOPED_TRACE(choices);
        // A new folder for each choice count, so files left by the first pass cannot satisfy the
        // checks of the second.
        TempFolder user;
        const PaperRunResult result = BuildPapers(SheetRequest(user.path, choices));
        EXPECT_EQ(result.refusal, "");
        EXPECT_TRUE(result.problems.empty());
        ASSERT_EQ(result.papers.size(), 1u);
        const PaperResult& paper = result.papers[0];
        EXPECT_TRUE(paper.written);
        EXPECT_EQ(paper.outputPath, (user.path / "quorv" / "quorv-answer-sheet.pdf").string());
        const std::string pdf = ReadFile(paper.outputPath);
        EXPECT_TRUE(testing::LooksLikePdf(pdf));
        EXPECT_EQ(testing::PdfPageCount(pdf), paper.pageCount);

        const std::unique_ptr<JsonValue> layout =
            ParseUtf8(ReadFile(user.path / "quorv" / "quorv-answer-sheet.json"));
        ASSERT_TRUE(layout);
        // The id is the hash of the very bytes of the list file.
        EXPECT_EQ(EncodeUtf8(Member(*layout, u"exam_id").text),
                  ExamIdOf(ReadFile(fs::path(kSampleFolder) / "qvd" / "exam.txt")));
        EXPECT_EQ(Member(*layout, u"choices").number, choices);
        const JsonArray& questions = Member(*layout, u"questions").items;
        // Must stop the test on a mismatch, because the loop below indexes questions by record
        // number.
        ASSERT_EQ(questions.size(), records.size());
        std::size_t objective = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(EncodeUtf8(Member(*questions[i], u"answer_type").text),
                      records[i]->answerType);
            objective += records[i]->answerType == "obj" ? 1 : 0;
            // Each question of the sample has its bubbles or its box on some page.
            ASSERT_EQ(paper.questionPages.size(), records.size());
            // Pages count from 1 here, so 0 or less means the question was placed nowhere; the
            // message gives the question's number, also from 1.
            EXPECT_GE(paper.questionPages[i], 1) << i + 1;
        }
        std::size_t bubbles = 0;
        const JsonArray& pages = Member(*layout, u"pages").items;
        EXPECT_EQ(static_cast<int>(pages.size()), paper.pageCount);
        for (const auto& page : pages) {
            bubbles += Member(*page, u"bubbles").items.size();
        }
        // Bubbles are summed over all pages, wherever a question landed, and only "obj" records
        // have any: 20 such questions would need 100 bubbles with 5 choices and 80 with 4.
        EXPECT_EQ(bubbles, objective * static_cast<std::size_t>(choices));
    }
}

TEST(AnswerSheetRun, ALayoutFileThatCannotBeWrittenFailsTheSheet) {
    TempFolder user;
    // A folder where the layout file should go.
    const fs::path layout = user.path / "quorv" / "quorv-answer-sheet.json";
    // A folder at the file's path blocks the write even when the tests run as root, which
    // permission bits would not. The child inside makes it non-empty, so a plain remove or rename
    // cannot clear it away either.
    fs::create_directories(layout / "in-the-way");
    const PaperRunResult result = BuildPapers(SheetRequest(user.path, 5));
    ASSERT_EQ(result.papers.size(), 1u);
    // Only the layout file's path is blocked, yet the whole sheet must count as not written, with
    // a single Save problem naming the layout file's path.
    EXPECT_FALSE(result.papers[0].written);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].kind, BuildProblem::Kind::Save);
    EXPECT_EQ(result.problems[0].path, layout.string());
    EXPECT_NE(result.problems[0].message.find("layout file"), std::string::npos);
    // The failed run must leave what stood at that path in place.
    EXPECT_TRUE(fs::is_directory(layout));
}

} // namespace
} // namespace quorvane
