/*
 * Checks the heights that GetPrintHeight reports for the named sections of an exam record. Loading
 * an entry turns the pixel-like integers of each answer type into a table scaled by 0.228815, and
 * the record's final answer type picks the table that is read. The text height is passed on
 * unscaled, but it too depends on that table being there. Most tests go through LoadEntry; one
 * sets the tables directly to reach states that loading does not produce. Results are compared
 * exactly, so the rounding steps are part of what is tested.
 */
#include "exam/PrintHeights.h"

#include "ExamEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::LoadEntry;

// GetPrintHeight for every section; compared as exact floats.
struct Heights {
    // The rows fill these by position, so the order of the members must stay as it is. The zero
    // defaults let a row write {} when every section, text included, is expected to give 0.
    float text = 0.0f;
    float question = 0.0f;
    float exam = 0.0f;
    float obj = 0.0f;
    float answer = 0.0f;
    float explain = 0.0f;
};

struct HeightRow {
    const char* name;
    const char16_t* entry;
    Heights expected;
};

// 100, 50, 200 and 300 scaled in double and rounded once to float.
constexpr float kExam100 = 22.881500244140625f;
constexpr float kObj50 = static_cast<float>(50 * 0.228815);
constexpr float kAnswer200 = static_cast<float>(200 * 0.228815);
constexpr float kExplain300 = static_cast<float>(300 * 0.228815);

TEST(PrintHeightsTest, HeightsComeFromTheTableOfTheFinalAnswerType) {
    // For obj the question height is exam plus objective, here about 22.8815 + 11.44075 =
    // 34.32225. For sbj and des the objective height of 50 is ignored, so question equals exam. A
    // text height of 150 gives 0 when the final type has no table. The string "100px" counts as
    // 100, and 200.9 is cut to 200 before scaling.
    const std::vector<HeightRow> rows = {
        {"no answer type list, text height ignored", uR"({"text_height": 150})", {}},
        {"obj",
         uR"({"text_height": 150, "answer_type_list": [{"answer_type": "obj",
              "exam_print_height": 100, "obj_print_height": 50, "answer_print_height": 200,
              "explain_print_height": 300}]})",
         {150.0f, kExam100 + kObj50, kExam100, kObj50, kAnswer200, kExplain300}},
        {"sbj ignores the objective height",
         uR"({"answer_type_list": [{"answer_type": "sbj", "exam_print_height": 100,
              "obj_print_height": 50, "answer_print_height": 200,
              "explain_print_height": 300}]})",
         {0.0f, kExam100, kExam100, 0.0f, kAnswer200, kExplain300}},
        {"des like sbj",
         uR"({"text_height": 7, "answer_type_list": [{"answer_type": "des",
              "exam_print_height": 100, "obj_print_height": 50, "answer_print_height": 200,
              "explain_print_height": 300}]})",
         {7.0f, kExam100, kExam100, 0.0f, kAnswer200, kExplain300}},
        {"obj then sbj uses the sbj table",
         uR"({"answer_type_list": [{"answer_type": "obj", "exam_print_height": 1000,
              "obj_print_height": 1000}, {"answer_type": "sbj", "exam_print_height": 100}]})",
         {0.0f, kExam100, kExam100, 0.0f, 0.0f, 0.0f}},
        {"two obj entries: the second",
         uR"({"answer_type_list": [{"answer_type": "obj", "exam_print_height": 999,
              "obj_print_height": 999}, {"answer_type": "obj", "exam_print_height": 100,
              "obj_print_height": 50}]})",
         {0.0f, kExam100 + kObj50, kExam100, kObj50, 0.0f, 0.0f}},
        {"last element not an object leaves every height 0",
         uR"({"text_height": 150, "answer_type_list": [{"answer_type": "obj",
              "exam_print_height": 100}, 5]})",
         {}},
        {"capitals have no table",
         uR"({"text_height": 150, "answer_type_list": [{"answer_type": "OBJ",
              "exam_print_height": 100}]})",
         {}},
        {"final type without heights has a zero table",
         uR"({"text_height": 150, "answer_type_list": [{"answer_type": "obj",
              "exam_print_height": 100}, {"answer_type": "des"}]})",
         {150.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"negative heights stay negative",
         uR"({"answer_type_list": [{"answer_type": "sbj", "exam_print_height": -100}]})",
         {0.0f, -kExam100, -kExam100, 0.0f, 0.0f, 0.0f}},
        {"heights as strings and fractions",
         uR"({"answer_type_list": [{"answer_type": "sbj", "exam_print_height": "100px",
              "answer_print_height": 200.9}]})",
         {0.0f, kExam100, kExam100, 0.0f, kAnswer200, 0.0f}},
        {"text height is not scaled and may be negative",
         uR"({"text_height": -3, "answer_type_list": [{"answer_type": "sbj"}]})",
         {-3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const HeightRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto record = LoadEntry(row.entry);
        // EXPECT_EQ is meant here: EXPECT_FLOAT_EQ accepts neighbouring float values and would
        // hide a change in the rounding.
        EXPECT_EQ(record->GetPrintHeight("text"), row.expected.text);
        EXPECT_EQ(record->GetPrintHeight("question"), row.expected.question);
        EXPECT_EQ(record->GetPrintHeight("exam"), row.expected.exam);
        EXPECT_EQ(record->GetPrintHeight("obj"), row.expected.obj);
        EXPECT_EQ(record->GetPrintHeight("answer"), row.expected.answer);
        EXPECT_EQ(record->GetPrintHeight("explain"), row.expected.explain);
    }
}

TEST(PrintHeightsTest, ScalingRoundsTheDoubleProductOnce) {
    struct Row {
        const char* name;
        const char16_t* entry;
        const char* section;
        // Held as double so that the literal is not itself rounded to float, which would hide the
        // digits a wrong rounding changes.
        double expected; // the exact float value, written out
    };
    const std::vector<Row> rows = {
        {"100", uR"({"answer_type_list": [{"answer_type": "sbj", "exam_print_height": 100}]})",
         "exam", 22.881500244140625},
        {"100 with an objective of 50",
         uR"({"answer_type_list": [{"answer_type": "obj", "exam_print_height": 100,
              "obj_print_height": 50}]})",
         "question", static_cast<double>(34.32225f)},
        // A float product (7.0f * 0.228815f) would round to 1.6017050743103027.
        {"7 scaled in double",
         uR"({"answer_type_list": [{"answer_type": "sbj", "exam_print_height": 7}]})", "exam",
         1.6017049551010132},
        // Scaling the integer sum 8 would give 1.8305200338363647.
        {"question is the float sum",
         uR"({"answer_type_list": [{"answer_type": "obj", "exam_print_height": 7,
              "obj_print_height": 1}]})",
         "question", 1.8305199146270752},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto record = LoadEntry(row.entry);
        // Every float converts to double without loss, so widening the result adds no error to the
        // comparison.
        EXPECT_EQ(static_cast<double>(record->GetPrintHeight(row.section)), row.expected);
    }
}

TEST(PrintHeightsTest, OtherSectionNamesGiveZero) {
    const auto record =
        LoadEntry(uR"({"text_height": 150, "answer_type_list": [{"answer_type": "obj",
             "exam_print_height": 100, "obj_print_height": 50, "answer_print_height": 200,
             "explain_print_height": 300}]})");
    // Proves that the record has a table and real heights. Otherwise each name below would give 0
    // whether or not it was recognised.
    ASSERT_NE(record->GetPrintHeight("exam"), 0.0f);
    // These are near misses in case, spacing and wording. The last one holds five bytes, "exam"
    // and a NUL, so a comparison that stops at the NUL would wrongly accept it.
    const std::vector<std::string> names = {
        "Exam",
        "EXAM",
        "exam ",
        "",
        "TEXT",
        "objective",
        "explanation",
        "Question",
        std::string("exam\0", 5),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name: [" + name + "]");
        EXPECT_EQ(record->GetPrintHeight(name), 0.0f);
    }
}

TEST(PrintHeightsTest, OnlyTheTableOfTheAnswerTypeCounts) {
    // Loading always makes the table of a known type, so a known type whose own table is
    // missing only arises by setting the fields directly.
    struct Row {
        const char* name;
        const char* answerType;
        bool obj, sbj, des; // which tables the record holds
        float expectedExam; // 0: no table of its own, every section (text too) gives 0
    };
    // The three tables hold different exam heights, so the result tells which one was read: with
    // every table present, sbj must give 2, and 1 or 3 would mean another type's table was used.
    // The first three rows check that there is no fallback to a table of another type.
    const std::vector<Row> rows = {
        {"obj with only the other tables", "obj", false, true, true, 0.0f},
        {"sbj with only the other tables", "sbj", true, false, true, 0.0f},
        {"des with only the other tables", "des", true, true, false, 0.0f},
        {"obj with every table", "obj", true, true, true, 1.0f},
        {"sbj with every table", "sbj", true, true, true, 2.0f},
        {"des with every table", "des", true, true, true, 3.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CExamInfo record;
        record.textHeight = 150;
        record.answerType = row.answerType;
        // The record owns its tables through unique_ptr, and one that is not set here stays null.
        // That null pointer is the missing table a row describes.
        if (row.obj) {
            record.objHeights = std::make_unique<PrintHeights>(PrintHeights{1.0f, 1.0f, 1.0f});
        }
        if (row.sbj) {
            record.sbjHeights = std::make_unique<PrintHeights>(PrintHeights{2.0f, 0.0f, 2.0f});
        }
        if (row.des) {
            record.desHeights = std::make_unique<PrintHeights>(PrintHeights{3.0f, 0.0f, 3.0f});
        }
        // Each record has a text height of 150, yet it is expected only when the type has its own
        // table. An expected exam height of 0 can serve as the sign for a missing table because
        // the tables built above all have nonzero exam heights.
        const float expectedText = row.expectedExam == 0.0f ? 0.0f : 150.0f;
        EXPECT_EQ(record.GetPrintHeight("text"), expectedText);
        EXPECT_EQ(record.GetPrintHeight("exam"), row.expectedExam);
        EXPECT_EQ(record.GetPrintHeight("question"), row.expectedExam);
    }
}

TEST(PrintHeightsTest, EarlierTablesStayInTheRecord) {
    // The final type "x" has no table, so the lookup must give 0 even though the obj and sbj
    // entries before it left theirs behind.
    const auto record =
        LoadEntry(uR"({"answer_type_list": [{"answer_type": "obj", "exam_print_height": 100},
             {"answer_type": "sbj", "exam_print_height": 200}, {"answer_type": "x"}]})");
    // ASSERT stops the test here, because the two tables are dereferenced further down.
    ASSERT_NE(record->objHeights, nullptr);
    ASSERT_NE(record->sbjHeights, nullptr);
    EXPECT_EQ(record->desHeights, nullptr);
    EXPECT_EQ(record->objHeights->examHeight, kExam100);
    // The constant is named for the answer section, but 200 scales to the same float in any
    // section.
    EXPECT_EQ(record->sbjHeights->examHeight, kAnswer200);
    EXPECT_EQ(record->answerType, "x");
    EXPECT_EQ(record->GetPrintHeight("exam"), 0.0f);
}

} // namespace
} // namespace quorvane
