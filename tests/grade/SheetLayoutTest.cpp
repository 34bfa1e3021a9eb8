/*
 * Checks that ParseSheetLayout turns layout JSON into a SheetLayout, or gives an error naming the
 * offending place. The JSON comes from SheetLayoutJson, built from a SheetPlan; refusals are
 * provoked by editing that good text in one spot and comparing the exact message.
 */
#include "grade/SheetLayout.h"
#include "support/SyntheticSheet.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::SheetLayoutJson;
using testing::SheetPlan;

TEST(SheetLayoutTest, ReadsEveryPartOfTheLayout) {
    SheetPlan plan;
    plan.objective = 80; // two pages
    plan.forms = {{}, {}};
    for (int list = 1; list <= 82; ++list) {
        plan.forms[0].push_back(list);
        // The second form runs backwards, so its question 1 is list number 82, which tells a
        // lookup through the form apart from one that returns the question number unchanged.
        plan.forms[1].push_back(83 - list);
    }
    // A leading UTF-8 byte order mark must not stop the parse.
    const SheetLayoutRead read = ParseSheetLayout("\xEF\xBB\xBF" + SheetLayoutJson(plan));
    ASSERT_TRUE(read.layout) << read.error;
    const SheetLayout& layout = *read.layout;
    EXPECT_EQ(layout.examId, "3f9a0c1d");
    EXPECT_EQ(layout.title, "단원 평가");
    EXPECT_EQ(layout.choices, 5);
    ASSERT_EQ(layout.pages.size(), 2u);
    const LayoutPage& first = layout.pages[0];
    EXPECT_EQ(first.page, 1);
    EXPECT_NEAR(first.width, 595.276, 1e-9);
    ASSERT_EQ(first.marks.size(), 4u);
    EXPECT_EQ(first.qr.text, "QVS1:3f9a0c1d:1");
    // The 80 objective questions split into 75 on the first page and 5 on the second, with five
    // choice bubbles each.
    EXPECT_EQ(first.bubbles.size(), 75u * 5u);
    EXPECT_EQ(layout.pages[1].bubbles.size(), 5u * 5u);
    EXPECT_EQ(first.formBubbles.size(), 2u);
    ASSERT_EQ(first.idBubbles.size(), 40u);
    EXPECT_EQ(first.idBubbles[20].field, IdField::Number);
    EXPECT_EQ(first.idBubbles[20].digit, 0);
    EXPECT_EQ(layout.ObjectiveListNumbers().size(), 80u);
    EXPECT_EQ(layout.ListNumber(layout.forms[1], 1), 82);
    // Question 83 lies past the form's 82 entries, and 0 stands for no such question.
    EXPECT_EQ(layout.ListNumber(layout.forms[1], 83), 0);
    // Lookup goes by page number, not index: page 2 is pages[1], and an absent page gives nullptr.
    EXPECT_EQ(layout.FindPage(2), &layout.pages[1]);
    EXPECT_EQ(layout.FindPage(3), nullptr);
}

TEST(SheetLayoutTest, WithoutFormsOneFormAInListOrder) {
    SheetPlan plan;
    plan.objective = 4;
    plan.written = 1;
    const SheetLayoutRead read = ParseSheetLayout(SheetLayoutJson(plan));
    ASSERT_TRUE(read.layout) << read.error;
    ASSERT_EQ(read.layout->forms.size(), 1u);
    EXPECT_EQ(read.layout->forms[0].name, "A");
    // The default order covers the written question too, as number 5, while ObjectiveListNumbers
    // stops at 4.
    EXPECT_EQ(read.layout->forms[0].order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(read.layout->ObjectiveListNumbers(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(SheetLayoutTest, RefusesALayoutItCannotGradeBy) {
    const std::string good = SheetLayoutJson({});
    struct Row {
        const char* name;
        std::string from;
        std::string to;
        std::string error;
    };
    // Each edit hits only the first match. Lowering choices to 4 leaves the bubbles alone, so the
    // fifth one, index 4, is out of range; the old page array moves under "unused" to keep the
    // JSON well formed.
    const Row rows[] = {
        {"another format", "quorvane-answer-sheet/1", "quorvane-answer-sheet/2",
         "format \"quorvane-answer-sheet/2\" is not quorvane-answer-sheet/1"},
        {"empty exam id", "\"exam_id\": \"3f9a0c1d\"", "\"exam_id\": \"\"", "the exam id is empty"},
        {"one choice", "\"choices\": 5", "\"choices\": 1", "choices 1 is not 2 to 9"},
        {"choice beyond the sheet's", "\"choices\": 5", "\"choices\": 4",
         "pages[0].bubbles[4]: choice 5 is not 1 to 4"},
        {"no pages", "\"pages\": [{", "\"pages\": [], \"unused\": [{", "the layout has no pages"},
        {"page size a string", "\"width\": 595.276", "\"width\": \"A4\"",
         "pages[0]: \"width\" is not a number"},
        {"no QR", "\"qr\": {", "\"code\": {", "pages[0]: no \"qr\" object"},
        {"bad id field", "\"field\": \"class\"", "\"field\": \"grade\"",
         "pages[0].id_bubbles[0]: field \"grade\" is neither class nor number"},
        {"not JSON", "{", "[", "not a JSON object"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = good;
        const std::size_t at = text.find(row.from);
        // Without this check, a pattern that no longer occurs would make replace throw instead of
        // failing the named row.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, row.from.size(), row.to);
        const SheetLayoutRead read = ParseSheetLayout(text);
        EXPECT_FALSE(read.layout);
        EXPECT_EQ(read.error, row.error);
    }
    // Three marks: the last one removed.
    std::string text = good;
    // The first bracket after "marks" closes that array, and the last ", {" before it starts the
    // final mark. Erasing from there up to the bracket keeps the JSON valid with three marks.
    const std::size_t end = text.find(']', text.find("\"marks\""));
    const std::size_t last = text.rfind(", {", end);
    text.erase(last, end - last);
    EXPECT_EQ(ParseSheetLayout(text).error, "pages[0]: a page needs 4 marks, not 3");
}

} // namespace
} // namespace quorvane
