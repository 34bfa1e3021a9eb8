/*
 * Lays out sample answer sheets, writes them with SheetLayoutJson and parses the text again, so
 * that the file is judged by what a reader gets from it. The first test walks the parsed tree
 * beside the AnswerSheet it came from, page by page and list by list, and also checks which keys
 * each object holds. The second follows awkward titles through escaping and decoding. Lookups go
 * through Member, which turns an absent key into a default value instead of a crash, so the key
 * checks are what report a missing member.
 */
#include "sheet/SheetLayoutFile.h"

#include "sheet/AnswerSheetLayout.h"
#include "sheet/SheetInputs.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace quorvane {
namespace {

using testing::AnswerTypes;
using testing::SheetInput;
using testing::TwoForms;

// The parser takes UTF-16 and the writer gives UTF-8, so the text is decoded first.
std::unique_ptr<JsonValue> Parse(const std::string& utf8) {
    const std::u16string wide = DecodeUtf8(utf8);
    return ParseJsonText(wide.c_str());
}

const JsonValue& Member(const JsonValue& object, const char16_t* key) {
    // Static, because the function returns a reference that must outlive the call. An absent key
    // and a null pointer both lead here, which lets calls be chained, as in Member(page, u"qr")
    // followed by Number.
    static const JsonValue missing;
    const auto found = object.members.find(key);
    return found != object.members.end() && found->second ? *found->second : missing;
}

double Number(const JsonValue& object, const char16_t* key) {
    return Member(object, key).number;
}

std::string Text(const JsonValue& object, const char16_t* key) {
    // Encoded back to UTF-8 so that the result compares directly with the std::string fields of
    // the layout.
    return EncodeUtf8(Member(object, key).text);
}

// Only the members of the schema, each of its kind.
void ExpectMembers(const JsonValue& object, std::initializer_list<const char16_t*> keys) {
    EXPECT_EQ(object.type, JsonType::Object);
    // The equal count together with a hit for each key rules out extra members, as long as the
    // caller lists no key twice.
    EXPECT_EQ(object.members.size(), keys.size());
    for (const char16_t* key : keys) {
        EXPECT_TRUE(object.members.count(key) == 1) << EncodeUtf8(key);
    }
}

TEST(SheetLayoutFile, HoldsEveryPositionOfTheLayoutInTheSchema) {
    // The pattern of five repeats 26 times: 78 "obj", 26 "sbj" and 26 "des" questions. That many
    // are needed to fill more than one page, which the assertion on the page count makes sure of.
    const AnswerSheetInput input =
        SheetInput(AnswerTypes(130, {"obj", "obj", "obj", "sbj", "des"}), 4, TwoForms(130));
    const AnswerSheet sheet = LayOutAnswerSheet(input);
    ASSERT_GE(sheet.pages.size(), 2u);
    const std::unique_ptr<JsonValue> root = Parse(SheetLayoutJson(sheet));
    ASSERT_TRUE(root);
    ExpectMembers(*root,
                  {u"format", u"exam_id", u"title", u"choices", u"questions", u"forms", u"pages"});
    EXPECT_EQ(Text(*root, u"format"), "quorvane-answer-sheet/1");
    EXPECT_EQ(Text(*root, u"exam_id"), input.examId);
    EXPECT_EQ(Text(*root, u"title"), input.title);
    EXPECT_EQ(Number(*root, u"choices"), 4);

    const JsonArray& questions = Member(*root, u"questions").items;
    // Sizes are asserted, not just expected, before each loop: the index runs over the parsed list
    // and is used on the layout's list too, so a longer parsed list would read past the end.
    ASSERT_EQ(questions.size(), sheet.questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        ExpectMembers(*questions[i], {u"number", u"list", u"answer_type"});
        EXPECT_EQ(Number(*questions[i], u"number"), sheet.questions[i].number);
        EXPECT_EQ(Number(*questions[i], u"list"), sheet.questions[i].list);
        EXPECT_EQ(Text(*questions[i], u"answer_type"), sheet.questions[i].answerType);
    }
    const JsonArray& forms = Member(*root, u"forms").items;
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(Text(*forms[1], u"name"), "B");
    // TwoForms gives form B the order n + 1 - i, so with 130 questions it starts at 130 and ends
    // at 1.
    const JsonArray& order = Member(*forms[1], u"order").items;
    ASSERT_EQ(order.size(), 130u);
    EXPECT_EQ(order.front()->number, 130);
    EXPECT_EQ(order.back()->number, 1);

    const JsonArray& pages = Member(*root, u"pages").items;
    ASSERT_EQ(pages.size(), sheet.pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const JsonValue& page = *pages[p];
        const SheetPage& laid = sheet.pages[p];
        ExpectMembers(page, {u"page", u"width", u"height", u"marks", u"qr", u"bubbles",
                             u"form_bubbles", u"id_bubbles", u"boxes"});
        EXPECT_EQ(Number(page, u"page"), laid.page);
        // Lengths may differ by 0.0005, the most that rounding to three decimals can change a
        // value. Numbers that count or identify something are compared exactly.
        EXPECT_NEAR(Number(page, u"width"), laid.width, 5e-4);
        EXPECT_NEAR(Number(page, u"height"), laid.height, 5e-4);
        const JsonValue& qr = Member(page, u"qr");
        ExpectMembers(qr, {u"x", u"y", u"size", u"text"});
        EXPECT_EQ(Text(qr, u"text"), laid.qr.text);
        EXPECT_NEAR(Number(qr, u"size"), laid.qr.size, 5e-4);
        const JsonArray& marks = Member(page, u"marks").items;
        ASSERT_EQ(marks.size(), laid.marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            ExpectMembers(*marks[i], {u"x", u"y", u"size"});
            EXPECT_NEAR(Number(*marks[i], u"x"), laid.marks[i].x, 5e-4);
            EXPECT_NEAR(Number(*marks[i], u"y"), laid.marks[i].y, 5e-4);
        }
        const JsonArray& bubbles = Member(page, u"bubbles").items;
        ASSERT_EQ(bubbles.size(), laid.bubbles.size());
        for (std::size_t i = 0; i < bubbles.size(); ++i) {
            ExpectMembers(*bubbles[i], {u"question", u"choice", u"x", u"y", u"r"});
            EXPECT_EQ(Number(*bubbles[i], u"question"), laid.bubbles[i].question);
            EXPECT_EQ(Number(*bubbles[i], u"choice"), laid.bubbles[i].choice);
            EXPECT_NEAR(Number(*bubbles[i], u"x"), laid.bubbles[i].x, 5e-4);
            EXPECT_NEAR(Number(*bubbles[i], u"y"), laid.bubbles[i].y, 5e-4);
            EXPECT_NEAR(Number(*bubbles[i], u"r"), laid.bubbles[i].r, 5e-4);
        }
        const JsonArray& formBubbles = Member(page, u"form_bubbles").items;
        ASSERT_EQ(formBubbles.size(), laid.formBubbles.size());
        for (std::size_t i = 0; i < formBubbles.size(); ++i) {
            ExpectMembers(*formBubbles[i], {u"form", u"x", u"y", u"r"});
            EXPECT_EQ(Text(*formBubbles[i], u"form"), laid.formBubbles[i].form);
        }
        const JsonArray& idBubbles = Member(page, u"id_bubbles").items;
        ASSERT_EQ(idBubbles.size(), laid.idBubbles.size());
        for (std::size_t i = 0; i < idBubbles.size(); ++i) {
            ExpectMembers(*idBubbles[i], {u"field", u"digit", u"value", u"x", u"y", u"r"});
            // The enum is written as a word: Class as "class", the other field as "number".
            EXPECT_EQ(Text(*idBubbles[i], u"field"),
                      laid.idBubbles[i].field == IdField::Class ? "class" : "number");
            EXPECT_EQ(Number(*idBubbles[i], u"digit"), laid.idBubbles[i].digit);
            EXPECT_EQ(Number(*idBubbles[i], u"value"), laid.idBubbles[i].value);
        }
        const JsonArray& boxes = Member(page, u"boxes").items;
        ASSERT_EQ(boxes.size(), laid.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            ExpectMembers(*boxes[i], {u"question", u"x", u"y", u"width", u"height"});
            EXPECT_NEAR(Number(*boxes[i], u"height"), laid.boxes[i].height, 5e-4);
        }
    }
    // Fixed counts for the first page. The loops above only compare the file with the layout and
    // would also pass if both lists were empty.
    EXPECT_EQ(Member(*pages[0], u"form_bubbles").items.size(), 2u);
    EXPECT_EQ(Member(*pages[0], u"id_bubbles").items.size(), 40u);
}

TEST(SheetLayoutFile, TextsAreEscapedAndBadBytesReplaced) {
    struct Row {
        const char* name;
        std::string title;
        std::string read; // the title read back, UTF-8
    };
    // Bytes that are not valid UTF-8 come back as U+FFFD (EF BF BD), one for each bad byte: the
    // cut sequence EC A4 lacks its third byte and gives two of them. The valid text around them
    // must survive.
    const Row rows[] = {
        {"quotes and backslashes", R"(a "b" \c)", R"(a "b" \c)"},
        {"control characters", "tab\there\nline", "tab\there\nline"},
        {"Korean", "중간고사", "중간고사"},
        {"a stray byte", "x\xB0y", "x\xEF\xBF\xBDy"},
        {"a cut sequence at the end", "x\xEC\xA4", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnswerSheetInput input = SheetInput({"obj"});
        input.title = row.title;
        const std::string json = SheetLayoutJson(LayOutAnswerSheet(input));
        // A quote, backslash or control character left unescaped in the title would damage the
        // JSON itself, so parsing is already part of the check.
        const std::unique_ptr<JsonValue> root = Parse(json);
        ASSERT_TRUE(root);
        EXPECT_EQ(Text(*root, u"title"), row.read);
    }
}

} // namespace
} // namespace quorvane
