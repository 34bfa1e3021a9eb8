/*
 * Checks the image paths a record gets from a JSON entry, and how the stored answer type relates
 * to them. Apart from one test that fills a CExamInfo by hand and calls BuildImagePaths itself,
 * the tests pass an entry through LoadEntry and compare the finished strings. Tests on the fixture
 * expect the /prog folder unless they set another one, while the plain TEST expects the platform
 * folder. Only path text is compared, so no image has to exist.
 */
#include "exam/CExamInfo.h"

#include "ExamEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::LoadEntry;
using testing::ProgramFolderTest;

struct PathRow {
    const char* name;
    const char16_t* entry;
    std::string exam; // "" means every image path is empty
    std::string objective;
    std::string answer;
    std::string explain;
};

// The four paths of key and file-name type part below the test program folder.
PathRow Paths(const char* name, const char16_t* entry, const std::string& key,
              const std::string& type) {
    // For key "305" and type "obj" the exam path becomes
    // /prog/qvd/local_exam/ek-305/305-print-obj-exam.png. An empty type leaves both hyphens
    // standing, as in 0-print--exam.png.
    const std::string prefix = "/prog/qvd/local_exam/ek-" + key + "/" + key + "-print-" + type;
    return {name,
            entry,
            prefix + "-exam.png",
            prefix + "-objective.png",
            prefix + "-answer.png",
            prefix + "-explain.png"};
}

// A refused type empties all four paths together, so no row expects a partial set.
PathRow NoPaths(const char* name, const char16_t* entry) {
    return {name, entry, "", "", "", ""};
}

using LocalExamFolderTest = ProgramFolderTest;

TEST_F(LocalExamFolderTest, ImagePathsNameTheQuestionsFolder) {
    // Keys appear in unsigned 32-bit form, so -1 becomes 4294967295. The last list element decides
    // the type: obj then sbj gives sbj, and a trailing null gives an empty type instead of falling
    // back to obj.
    const std::vector<PathRow> rows = {
        Paths("obj", uR"({"exam_key": 305, "answer_type_list": [{"answer_type": "obj"}]})", "305",
              "obj"),
        Paths("no answer type", uR"({"exam_key": 305})", "305", ""),
        Paths("empty entry", u"{}", "0", ""),
        Paths("key -1 as unsigned", uR"({"exam_key": -1})", "4294967295", ""),
        Paths("smallest key", uR"({"exam_key": -2147483648})", "2147483648", ""),
        Paths("obj then sbj", uR"({"exam_key": 9, "answer_type_list":
              [{"answer_type": "obj"}, {"answer_type": "sbj"}]})",
              "9", "sbj"),
        Paths("capitals kept", uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "OBJ"}]})",
              "9", "OBJ"),
        Paths("last element not an object", uR"({"exam_key": 9, "answer_type_list":
              [{"answer_type": "obj"}, null]})",
              "9", ""),
        Paths("Korean type in UTF-8",
              uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "객관"}]})", "9",
              "\xEA\xB0\x9D\xEA\xB4\x80"),
        Paths("dots inside a name are harmless",
              uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "..x"}]})", "9", "..x"),
        Paths("backslash is an ordinary byte here",
              uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "a\\b"}]})", "9", "a\\b"),
        NoPaths("parent escape",
                uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "../x"}]})"),
        NoPaths("separator", uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "a/b"}]})"),
        NoPaths("dot", uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "."}]})"),
        NoPaths("dot dot", uR"({"exam_key": 9, "answer_type_list": [{"answer_type": ".."}]})"),
        NoPaths("leading separator",
                uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "/etc"}]})"),
        NoPaths("unsafe type of the last element",
                uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "obj"},
                    {"answer_type": ".."}]})"),
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto record = LoadEntry(row.entry);
        EXPECT_EQ(record->examImagePath, row.exam);
        EXPECT_EQ(record->objectiveImagePath, row.objective);
        EXPECT_EQ(record->answerImagePath, row.answer);
        EXPECT_EQ(record->explainImagePath, row.explain);
    }
}

TEST_F(LocalExamFolderTest, AnswerTypeFieldStaysCp949) {
    const auto record =
        LoadEntry(uR"({"exam_key": 9, "answer_type_list": [{"answer_type": "객관"}]})");
    // The field holds the Korean word as four CP949 bytes, while the path table above expects the
    // same word as six UTF-8 bytes. Converting for the paths must therefore leave the field alone.
    EXPECT_EQ(record->answerType, "\xB0\xB4\xB0\xFC");
}

TEST_F(LocalExamFolderTest, UnsafeTypeIsKeptButNamesNoFile) {
    const auto record = LoadEntry(
        uR"({"exam_key": 9, "text_key": 4, "answer_type_list": [{"answer_type": "../x"}]})");
    EXPECT_EQ(record->answerType, "../x");
    // Text key 4 is positive and would name a file by itself, so the empty path here comes from
    // the refused answer type.
    EXPECT_EQ(record->textImagePath, "");
}

TEST_F(LocalExamFolderTest, NulInTheAnswerTypeNamesNoFile) {
    CExamInfo record;
    record.examKey = 9;
    // The explicit length 9 keeps the bytes after the NUL. Without it the string would end at
    // "obj", an acceptable type, and the test would check nothing.
    record.answerType = std::string("obj\0/../x", 9);
    record.BuildImagePaths();
    EXPECT_EQ(record.examImagePath, "");
    EXPECT_EQ(record.explainImagePath, "");
}

TEST_F(LocalExamFolderTest, TextImagePathOnlyForPositiveTextKeys) {
    struct Row {
        const char* name;
        const char16_t* entry;
        std::string expected;
    };
    // The zero and negative rows also carry a usable exam key, so only the text key can be what
    // empties the path.
    const std::vector<Row> rows = {
        {"positive key", uR"({"text_key": 42, "exam_key": 9})",
         "/prog/qvd/local_text/tk-42/42-print-text.png"},
        {"largest key", uR"({"text_key": 2147483647})",
         "/prog/qvd/local_text/tk-2147483647/2147483647-print-text.png"},
        {"zero key", uR"({"text_key": 0, "exam_key": 9})", ""},
        {"negative key", uR"({"text_key": -1, "exam_key": 9})", ""},
        {"no key", uR"({"exam_key": 9})", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadEntry(row.entry)->textImagePath, row.expected);
    }
}

// This uses TEST without the fixture, so no override may still be set when it runs. It needs its
// own suite name because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(LocalExamFolderDefaultTest, PathsUseThePlatformProgramFolder) {
    const auto record =
        LoadEntry(uR"({"exam_key": 305, "answer_type_list": [{"answer_type": "obj"}]})");
    EXPECT_EQ(record->examImagePath,
              "/opt/velmorra/kestrune/qvd/local_exam/ek-305/305-print-obj-exam.png");
}

TEST_F(LocalExamFolderTest, ProgramFolderIsUsedUnchanged) {
    // The trailing separator is deliberate: joined with "/qvd" it gives "rel/folder//qvd", which
    // shows that the folder is neither normalised nor made absolute.
    SetProgramAppFolderOverride("rel/folder/");
    const auto record = LoadEntry(uR"({"exam_key": 1, "text_key": 2})");
    EXPECT_EQ(record->examImagePath, "rel/folder//qvd/local_exam/ek-1/1-print--exam.png");
    EXPECT_EQ(record->textImagePath, "rel/folder//qvd/local_text/tk-2/2-print-text.png");
}

} // namespace
} // namespace quorvane
