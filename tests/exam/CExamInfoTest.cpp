/*
 * Checks how an exam record is filled and read back: its defaults, the conversion of JSON members
 * into fields, the points value and the page placement of each section. The loading tests hand a
 * JSON literal to LoadEntry, which destroys the parsed tree before returning, so whatever they
 * compare must be owned by the record. The placement tests skip JSON and call SetPlacement, then
 * GetPlacement, on a plain record. The last test loads several records by hand to pin their order
 * in an ExamList.
 */
#include "exam/CExamInfo.h"

#include "ExamEntry.h"
#include "json/JsonFields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::LoadEntry;

TEST(CExamInfoTest, NewRecordIsEmpty) {
    const CExamInfo record;
    EXPECT_EQ(record.textKey, 0);
    EXPECT_EQ(record.textHeight, 0);
    EXPECT_EQ(record.examKey, 0);
    for (const std::string* text :
         {&record.examCode, &record.patName, &record.difficulty, &record.objOption,
          &record.sbjOption, &record.desOption, &record.answerType, &record.textImagePath,
          &record.examImagePath, &record.objectiveImagePath, &record.answerImagePath,
          &record.explainImagePath}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(record.objHeights, nullptr);
    EXPECT_EQ(record.sbjHeights, nullptr);
    EXPECT_EQ(record.desHeights, nullptr);
    // Null is how a section that was never placed is told from one placed at 0, 0.
    for (const char* section : {"text", "exam", "obj", "answer", "explain"}) {
        EXPECT_EQ(record.GetPlacement(section), nullptr) << section;
    }
}

// The record's scalar fields after loading, in declared order.
struct Fields {
    // The order of these fields matters: the "every member" row and the actual value in the test
    // below fill the struct by position. Swapping two strings would still compile and pair values
    // with the wrong names.
    std::int32_t textKey = 0;
    std::int32_t textHeight = 0;
    std::int32_t examKey = 0;
    std::string examCode;
    std::string patName;
    std::string difficulty;
    std::string objOption;
    std::string sbjOption;
    std::string desOption;
    std::string answerType;
};

// Default fields with the few that a row expects set.
Fields With(void (*set)(Fields&)) {
    // The setter is a plain function pointer, so a row can pass a lambda only if it captures
    // nothing. Fields it leaves alone stay 0 or empty, which makes each row also check that
    // nothing else was filled.
    Fields fields;
    set(fields);
    return fields;
}

struct LoadRow {
    const char* name;
    const char16_t* entry;
    Fields expected;
};

TEST(CExamInfoTest, LoadFromEntryReadsEveryMemberThroughTheGetters) {
    // The rows pin the conversions: a string "12" and a fraction 12.9 both give the key 12 and
    // true gives 1, while a text member turns 901 into "901" and false into "FALSE". Null leaves a
    // text empty. For answer types the last element alone decides, so a list ending in 3 leaves
    // the type empty although an earlier element says "obj".
    const std::vector<LoadRow> rows = {
        {"empty entry", u"{}", {}},
        {"every member",
         uR"({"text_key": 7, "text_height": 150, "exam_key": 305, "exam_code": "E-1",
              "pat_name": "P", "difficulty": "d2", "obj_option": "o", "sbj_option": "s",
              "des_option": "d", "answer_type_list": [{"answer_type": "sbj"}]})",
         {7, 150, 305, "E-1", "P", "d2", "o", "s", "d", "sbj"}},
        {"key as string", uR"({"exam_key": "12"})", With([](Fields& f) { f.examKey = 12; })},
        {"key as fraction truncates", uR"({"exam_key": 12.9})",
         With([](Fields& f) { f.examKey = 12; })},
        {"key as true", uR"({"exam_key": true})", With([](Fields& f) { f.examKey = 1; })},
        {"negative key", uR"({"exam_key": -1})", With([](Fields& f) { f.examKey = -1; })},
        {"code as number", uR"({"exam_code": 901})", With([](Fields& f) { f.examCode = "901"; })},
        {"name as false", uR"({"pat_name": false})", With([](Fields& f) { f.patName = "FALSE"; })},
        {"difficulty null", uR"({"difficulty": null})", {}},
        {"Korean text kept as CP949", uR"({"pat_name": "객관"})",
         With([](Fields& f) { f.patName = "\xB0\xB4\xB0\xFC"; })},
        {"keys in other letter case ignored",
         uR"({"Exam_Key": 5, "EXAM_CODE": "x", "Answer_Type_List": [{"answer_type": "obj"}]})",
         {}},
        {"unknown members ignored", uR"({"extra": 1, "exam_key": 3})",
         With([](Fields& f) { f.examKey = 3; })},
        {"answer type list not an array", uR"({"answer_type_list": {"answer_type": "obj"}})", {}},
        {"empty answer type list", uR"({"answer_type_list": []})", {}},
        {"last answer type wins",
         uR"({"answer_type_list": [{"answer_type": "obj"}, {"answer_type": "des"}]})",
         With([](Fields& f) { f.answerType = "des"; })},
        {"last element not an object", uR"({"answer_type_list": [{"answer_type": "obj"}, 3]})", {}},
    };
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto record = LoadEntry(row.entry);
        const Fields actual{record->textKey,   record->textHeight, record->examKey,
                            record->examCode,  record->patName,    record->difficulty,
                            record->objOption, record->sbjOption,  record->desOption,
                            record->answerType};
        // Compared one by one rather than as a whole struct, so a failure names the member that
        // differs.
        EXPECT_EQ(actual.textKey, row.expected.textKey);
        EXPECT_EQ(actual.textHeight, row.expected.textHeight);
        EXPECT_EQ(actual.examKey, row.expected.examKey);
        EXPECT_EQ(actual.examCode, row.expected.examCode);
        EXPECT_EQ(actual.patName, row.expected.patName);
        EXPECT_EQ(actual.difficulty, row.expected.difficulty);
        EXPECT_EQ(actual.objOption, row.expected.objOption);
        EXPECT_EQ(actual.sbjOption, row.expected.sbjOption);
        EXPECT_EQ(actual.desOption, row.expected.desOption);
        EXPECT_EQ(actual.answerType, row.expected.answerType);
        // Loading never places anything.
        EXPECT_EQ(record->GetPlacement("exam"), nullptr);
    }
}

TEST(CExamInfoTest, EntryWithoutAnswerTypesHasNoHeightTables) {
    // A text height in the entry does not create the tables. Without an answer type list all three
    // pointers stay null, so a reader must test them before use.
    const auto record = LoadEntry(uR"({"exam_key": 305, "text_height": 150})");
    EXPECT_EQ(record->objHeights, nullptr);
    EXPECT_EQ(record->sbjHeights, nullptr);
    EXPECT_EQ(record->desHeights, nullptr);
}

TEST(CExamInfoTest, PointsAreKeptOnlyWhenAFiniteNumberOfAtLeastZero) {
    struct Row {
        const char* name;
        const char16_t* entry;
        std::optional<double> points;
    };
    // Unlike the keys, points are not converted: "4" as a string is dropped, not read as 4. 1e999
    // overflows a double and is dropped as not finite.
    const Row rows[] = {
        {"whole", uR"({"points": 4})", 4.0},
        {"half", uR"({"points": 3.5})", 3.5},
        {"zero", uR"({"points": 0})", 0.0},
        {"missing", uR"({"exam_key": 1})", std::nullopt},
        {"negative", uR"({"points": -2})", std::nullopt},
        {"string", uR"({"points": "4"})", std::nullopt},
        {"null", uR"({"points": null})", std::nullopt},
        {"too large for a double", uR"({"points": 1e999})", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing the optionals keeps zero apart from missing: 0.0 is a value and equals no
        // empty optional.
        EXPECT_EQ(LoadEntry(row.entry)->points, row.points);
    }
}

TEST(CExamInfoTest, PlacementsAreStoredPerSectionAndReplaced) {
    CExamInfo record;
    // These handles are made-up addresses that serve only to be told apart. The record may store
    // and return them, but nothing may dereference them.
    auto* const pageA = reinterpret_cast<HPDF_Page>(0x1000);
    auto* const pageB = reinterpret_cast<HPDF_Page>(0x2000);
    const std::vector<const char*> sections = {"text", "exam", "obj", "answer", "explain"};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Each section gets its own numbers, so a mixed-up slot shows: "obj", at index 2, is
        // stored as page 3 at x 20 and y 40. The scale is left out here and must come back as 1.
        record.SetPlacement(sections[i], pageA, static_cast<std::int32_t>(i + 1),
                            10.0f * static_cast<float>(i), 20.0f * static_cast<float>(i));
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(sections[i]);
        const SectionPlacement* placement = record.GetPlacement(sections[i]);
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->page, pageA);
        EXPECT_EQ(placement->pageNumber, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(placement->x, 10.0f * static_cast<float>(i));
        EXPECT_EQ(placement->y, 20.0f * static_cast<float>(i));
        EXPECT_EQ(placement->scale, 1.0f);
    }

    record.SetPlacement("exam", pageB, 9, 1.5f, 2.5f, 0.5f);
    const SectionPlacement* replaced = record.GetPlacement("exam");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->page, pageB);
    EXPECT_EQ(replaced->pageNumber, 9);
    EXPECT_EQ(replaced->x, 1.5f);
    EXPECT_EQ(replaced->y, 2.5f);
    EXPECT_EQ(replaced->scale, 0.5f);
    // The other slots are untouched.
    ASSERT_NE(record.GetPlacement("obj"), nullptr);
    EXPECT_EQ(record.GetPlacement("obj")->pageNumber, 3);
}

TEST(CExamInfoTest, OnlyTheFiveSectionNamesHavePlacements) {
    // Near misses of the accepted names: other letter case, added spaces, longer words. The last
    // one is built with an explicit length of 5 to keep its trailing NUL; a comparison that stops
    // at the NUL would take it for "exam".
    const std::vector<std::string> names = {
        "question",  "Exam",        "EXAM",
        "exam ",     " exam",       "",
        "objective", "explanation", std::string("exam\0", 5),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name: [" + name + "]");
        CExamInfo record;
        record.SetPlacement(name, nullptr, 1, 1.0f, 1.0f);
        EXPECT_EQ(record.GetPlacement(name), nullptr);
        for (const char* section : {"text", "exam", "obj", "answer", "explain"}) {
            EXPECT_EQ(record.GetPlacement(section), nullptr) << section;
        }
    }
}

TEST(ExamListTest, KeepsRecordsInFileOrder) {
    // The tree must outlive the loop below, which walks pointers to its entries. The keys 3, 1, 2
    // are in neither rising nor falling order, so sorting either way would show.
    const std::unique_ptr<JsonValue> root =
        ParseJsonText(uR"({"exam_list": [{"exam_key": 3}, {"exam_key": 1}, {"exam_key": 2}]})");
    ASSERT_NE(root, nullptr);
    ExamList examList;
    for (const JsonValue* entry : JsonGetArray(root->members, "exam_list")) {
        auto record = std::make_unique<CExamInfo>();
        record->LoadFromEntry(entry->members);
        examList.push_back(std::move(record));
    }
    ASSERT_EQ(examList.size(), 3u);
    EXPECT_EQ(examList[0]->examKey, 3);
    EXPECT_EQ(examList[1]->examKey, 1);
    EXPECT_EQ(examList[2]->examKey, 2);
}

} // namespace
} // namespace quorvane
