// The build run in-process: records, report and written paper on temporary folders.
#include "app/BuildRun.h"

#include "AppTestSupport.h"
#include "app/BuildReportText.h"
#include "fs/Folders.h"
#include "json/CodePage949.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane {
namespace {

using testing::LooksLikePdf;
using testing::PdfPageCount;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// One question of answer type "obj" with every print height.
const std::string kOneQuestionList =
    R"({"exam_list":[{"exam_key":305,"difficulty":"d2","answer_type_list":[{"answer_type":"obj",)"
    R"("exam_print_height":400,"obj_print_height":200,"answer_print_height":100,)"
    R"("explain_print_height":150}]}]})";

// Sends a build run to a temporary folder by overriding the program and user folders. The path
// helpers only compute names, so a test starts with no list file and no earlier paper unless it
// writes them.
class BuildRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramAppFolderOverride(programFolder().string());
        SetUserAppFolderOverride(userFolder().string());
    }
    // The overrides outlive the fixture object, so they are cleared here. Otherwise a later test
    // in the same process would get folders that have already served their purpose.
    void TearDown() override {
        SetProgramAppFolderOverride(std::nullopt);
        SetUserAppFolderOverride(std::nullopt);
    }

    fs::path programFolder() const { return temp.path / "program"; }
    fs::path userFolder() const { return temp.path / "user"; }
    fs::path listFile() const { return programFolder() / "qvd" / "exam.txt"; }
    fs::path outputFile() const { return userFolder() / "quorv" / "quorv.pdf"; }

    // Each call opens a new composer, but the records go into the fixture's examList, which keeps
    // what it already holds. EXPECT_TRUE is used because ASSERT_TRUE needs a function that returns
    // void.
    BuildReport Build() {
        ExamPaperComposer composer;
        EXPECT_TRUE(composer.OpenDocument());
        return BuildExamPaper(composer, examList);
    }

    TempFolder temp;
    ExamList examList;
};

TEST_F(BuildRunTest, ListProblemsStillGiveTheOnePagePaper) {
    struct Row {
        const char* name;
        std::optional<std::string> list; // nullopt: no list file
        ExamListProblem problem;
    };
    // The keys must match in place and in case: an array around the object, an object as the
    // value, or "Exam_List" all count as NoExamList. An empty array is no problem at all, yet it
    // gives the same single page.
    const Row rows[] = {
        {"no list file", std::nullopt, ExamListProblem::Unreadable},
        {"empty file", "", ExamListProblem::Unreadable},
        {"not JSON", "exam_list: [1, 2]", ExamListProblem::NotJson},
        {"trailing garbage", R"({"exam_list":[{}]} x)", ExamListProblem::NotJson},
        {"empty object", "{}", ExamListProblem::NoExamList},
        {"array at the top", R"([{"exam_list":[{}]}])", ExamListProblem::NoExamList},
        {"exam_list not an array", R"({"exam_list":{"exam_key":1}})", ExamListProblem::NoExamList},
        {"exam_list in other case", R"({"Exam_List":[{}]})", ExamListProblem::NoExamList},
        {"empty exam_list", R"({"exam_list":[]})", ExamListProblem::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the last row's list and paper are deleted first. A paper
        // left behind would otherwise satisfy the PDF checks even if this run wrote nothing.
        fs::remove_all(temp.path);
        // nullopt leaves the file out and "" writes a file of zero bytes; both must come back as
        // Unreadable.
        if (row.list) {
            WriteFile(listFile(), *row.list);
        }
        examList.clear();
        const BuildReport report = Build();
        EXPECT_EQ(report.listProblem, row.problem);
        // The path is filled in even when there is no such file, since the problem text names it.
        EXPECT_EQ(report.listPath, listFile().string());
        // For "trailing garbage" this means that the valid object before the stray x leaves no
        // record either.
        EXPECT_TRUE(examList.empty());
        EXPECT_TRUE(report.failedImages.empty());
        EXPECT_TRUE(report.written);
        EXPECT_EQ(report.outputPath, outputFile().string());
        const std::string pdf = ReadFile(outputFile());
        EXPECT_TRUE(LooksLikePdf(pdf));
        EXPECT_EQ(PdfPageCount(pdf), 1);
    }
}

TEST_F(BuildRunTest, EveryElementGivesARecordAndNonObjectsGetDefaults) {
    WriteFile(listFile(), R"({"exam_list":[7, "two", {}]})");
    const BuildReport report = Build();
    EXPECT_EQ(report.listProblem, ExamListProblem::None);
    ASSERT_EQ(examList.size(), 3u);
    // The default key 0 and the empty answer type are still put into the file name, giving
    // "0-print--exam.png" with two dashes where a typed question has, for example,
    // "305-print-obj-answer.png".
    const std::string keyZeroPrefix =
        (programFolder() / "qvd" / "local_exam" / "ek-0" / "0-print-").string();
    for (const auto& record : examList) {
        EXPECT_EQ(record->examKey, 0);
        EXPECT_EQ(record->textKey, 0);
        EXPECT_TRUE(record->examCode.empty());
        EXPECT_TRUE(record->difficulty.empty());
        EXPECT_TRUE(record->answerType.empty());
        // With no answer type there are no heights, so code that reads objHeights has to allow for
        // null.
        EXPECT_EQ(record->objHeights, nullptr);
        EXPECT_EQ(record->examImagePath, keyZeroPrefix + "-exam.png");
        EXPECT_EQ(record->explainImagePath, keyZeroPrefix + "-explain.png");
    }
    // None of the images exist; each missing file is reported once.
    EXPECT_NE(std::find(report.failedImages.begin(), report.failedImages.end(),
                        keyZeroPrefix + "-exam.png"),
              report.failedImages.end());
    // All three records have key 0 and so share the same image paths, which could be reported
    // three times over. Sorting a copy puts equal paths side by side, and adjacent_find then
    // returns the end only if there are none.
    std::vector<std::string> sorted = report.failedImages;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_TRUE(report.written);
    EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
}

TEST_F(BuildRunTest, RecordsAreAppendedInListOrderAfterExistingOnes) {
    // The key may be a number, a string of digits or a fraction: "12" becomes 12, and 13.9 is cut
    // to 13, not rounded to 14.
    WriteFile(listFile(), R"({"exam_list":[{"exam_key":11},{"exam_key":"12"},{"exam_key":13.9}]})");
    examList.push_back(std::make_unique<CExamInfo>());
    examList.front()->examKey = 99;
    Build();
    ASSERT_EQ(examList.size(), 4u);
    const int keys[] = {99, 11, 12, 13};
    for (std::size_t i = 0; i < examList.size(); ++i) {
        EXPECT_EQ(examList[i]->examKey, keys[i]) << i;
    }
}

TEST_F(BuildRunTest, KoreanCp949ValuesReachTheRecordsUnchanged) {
    // "피타고라스의 정리", "가나다" and "똠" (the last outside EUC-KR, in CP949's extension).
    const std::string patName = "\xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA\xC0\xC7 \xC1\xA4\xB8\xAE";
    const std::string examCode = "\xB0\xA1\xB3\xAA\xB4\xD9";
    // The second byte, 0x63, is also the ASCII letter c, so a reader that treats every byte below
    // 0x80 as a character of its own would split this one.
    const std::string option = "\x8C\x63";
    // The values go into the file as raw CP949 bytes, which are not valid UTF-8, so the JSON
    // reader must let them through. The checks below compare bytes with bytes.
    WriteFile(listFile(), "{\"exam_list\":[{\"exam_key\":5,\"pat_name\":\"" + patName +
                              "\",\"exam_code\":\"" + examCode + "\",\"obj_option\":\"" + option +
                              "\",\"difficulty\":\"d3\"}]}");
    Build();
    ASSERT_EQ(examList.size(), 1u);
    EXPECT_EQ(examList[0]->patName, patName);
    EXPECT_EQ(examList[0]->examCode, examCode);
    EXPECT_EQ(examList[0]->objOption, option);
    EXPECT_EQ(examList[0]->difficulty, "d3");
}

TEST_F(BuildRunTest, AQuestionWithAllItsImagesReportsNothing) {
    // Key 305 and type "obj" must agree with kOneQuestionList, because the image paths are built
    // from both.
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    WriteFile(listFile(), kOneQuestionList);
    const BuildReport report = Build();
    ASSERT_EQ(examList.size(), 1u);
    EXPECT_EQ(report.listProblem, ExamListProblem::None);
    EXPECT_TRUE(report.failedImages.empty());
    EXPECT_TRUE(report.written);
    EXPECT_NE(examList[0]->GetPlacement("exam"), nullptr);
    EXPECT_TRUE(LooksLikePdf(ReadFile(outputFile())));
}

TEST_F(BuildRunTest, AMissingImageIsReportedWithItsPath) {
    testing::WriteQuestionImages(programFolder(), 305, "obj");
    const fs::path answer =
        programFolder() / "qvd" / "local_exam" / "ek-305" / "305-print-obj-answer.png";
    fs::remove(answer);
    WriteFile(listFile(), kOneQuestionList);
    const BuildReport report = Build();
    // Comparing the whole vector also shows that the images still on disk are not reported. The
    // loss of one image does not stop the paper from being written.
    EXPECT_EQ(report.failedImages, std::vector<std::string>{answer.string()});
    EXPECT_TRUE(report.written);
}

TEST_F(BuildRunTest, MissingOutputParentsAreCreated) {
    // Replaces the override made in SetUp, so outputFile() no longer names the paper and the path
    // is spelled out below.
    SetUserAppFolderOverride((temp.path / "a" / "b" / "c").string());
    const BuildReport report = Build();
    EXPECT_EQ(report.outputPath, (temp.path / "a" / "b" / "c" / "quorv" / "quorv.pdf").string());
    EXPECT_TRUE(report.written);
    EXPECT_TRUE(LooksLikePdf(ReadFile(report.outputPath)));
}

TEST_F(BuildRunTest, AnEarlierPaperIsReplaced) {
    // The old file is long so that a shorter paper written over it without truncation would leave
    // a run of x at the end, which the search for "xxxx" finds.
    WriteFile(outputFile(), std::string(100000, 'x'));
    const BuildReport report = Build();
    EXPECT_TRUE(report.written);
    const std::string pdf = ReadFile(outputFile());
    EXPECT_TRUE(LooksLikePdf(pdf));
    EXPECT_EQ(pdf.find("xxxx"), std::string::npos);
}

TEST_F(BuildRunTest, AnUnwritableOutputFolderIsReportedAsNotWritten) {
    // A file where the output folder's parent should be: no folder can be made below it.
    WriteFile(temp.path / "blocker", "not a folder");
    // A regular file in the middle of the path stops folder creation even for root, which a
    // permission bit would not.
    SetUserAppFolderOverride((temp.path / "blocker" / "user").string());
    const BuildReport report = Build();
    EXPECT_FALSE(report.written);
}

TEST_F(BuildRunTest, WithoutADocumentRecordsAreLoadedAndNothingIsWritten) {
    WriteFile(listFile(), R"({"exam_list":[{}, {}]})");
    // Build() opens its composer, so it is not used here. Loading the records does not depend on a
    // document, but writing does.
    ExamPaperComposer composer; // never opened
    const BuildReport report = BuildExamPaper(composer, examList);
    EXPECT_EQ(examList.size(), 2u);
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(fs::exists(outputFile()));
}

TEST_F(BuildRunTest, EntriesPastTheCapMakeNoRecordAndAreReported) {
    struct Row {
        std::size_t entries;
        std::size_t leftOut;
    };
    // One list exactly at the cap and one two entries past it: 100002 entries give 100000 records
    // and leave out 2, so the first question missing is 100001.
    for (const Row& row : {Row{kMaxExamEntries, 0}, Row{kMaxExamEntries + 2, 2}}) {
        SCOPED_TRACE(row.entries);
        std::string list = R"({"exam_list":[)";
        for (std::size_t i = 0; i < row.entries; ++i) {
            list += i == 0 ? "{}" : ",{}";
        }
        WriteFile(listFile(), list + "]}");
        examList.clear();
        ExamPaperComposer composer; // never opened: the layout alone runs
        const BuildReport report = BuildExamPaper(composer, examList);
        EXPECT_EQ(examList.size(), std::min(row.entries, kMaxExamEntries));
        EXPECT_EQ(report.entriesLeftOut, row.leftOut);
        // The check stops at the same entry: one warning per record read, none for the rest.
        EXPECT_EQ(report.listWarnings.size(), examList.size());
        const std::vector<std::string> lines = DescribeProblems(report);
        // The text holds the cap and the numbers derived from it, so a change to kMaxExamEntries
        // needs a change here as well.
        const bool told = std::find(lines.begin(), lines.end(),
                                    "the exam list has 2 entries more than the 100000 that are "
                                    "read: question 100001 and every question after it are "
                                    "missing") != lines.end();
        // Checks both directions: the line must appear when entries are left out and must be
        // absent when the list just fits.
        EXPECT_EQ(told, row.leftOut > 0);
    }
}

TEST(PaperTexts, TitleAndSubtitleAreTheKoreanTextsInCp949) {
    // The constants are CP949 bytes, so they are decoded to UTF-16 before the comparison. Saving
    // them in another encoding would fail here.
    EXPECT_EQ(DecodeCp949(kPaperTitle), u"초4 - 단원평가");
    EXPECT_EQ(DecodeCp949(kPaperSubtitle), u"[1-2] 피타고라스의 정리");
}

} // namespace
} // namespace quorvane
