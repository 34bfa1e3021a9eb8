/*
 * Checks how the getters turn a JSON member into a 32-bit int, a CP949 byte string or a list of
 * elements. Texts are parsed into a tree with ParseJsonText and the members of an object are then
 * read by key; one test builds its members by hand to reach a value the parser cannot give. The
 * getters have no way to report an error: a missing key or a member of an unsuited kind gives 0,
 * an empty string or an empty list. Array elements are pointers into the tree, so its root has to
 * outlive them.
 */
#include "json/JsonFields.h"

#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Strings and numbers leave the int range differently. The string "2147483648" is held at the
// nearer end and gives kIntMax, while the number 2147483648 gives kIntMin, as does a number too
// small.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Parses {"k": <member>} and keeps the tree alive for the getters.
std::unique_ptr<JsonValue> ParseMember(const std::u16string& member) {
    // The member is pasted in as it stands, so a string has to bring its own quotation marks. A
    // NUL has to be written as an escape, because the parser stops at a raw one.
    const std::u16string text = u"{\"k\":" + member + u"}";
    auto root = ParseJsonText(text.c_str());
    // ASSERT_NE returns without a value and so cannot be used in a function that returns one.
    // Callers have to check the root themselves before using it.
    EXPECT_NE(root, nullptr) << "test input does not parse";
    return root;
}

// One member with the results of all three getters, so a row also fixes what the getters for other
// kinds make of it.
struct FieldCase {
    const char* name;
    std::u16string member; // JSON text of the member "k"
    std::int32_t asInt;
    std::string asString; // CP949 bytes
    std::size_t arrayLength;
};

TEST(JsonGetters, ConvertEachKindOfMember) {
    // A string is read as far as it looks like a decimal integer: "1e3" stops at the e and gives
    // 1, "0x1A" stops at the x and gives 0, and "- 5" gives 0 because a blank follows the sign.
    // The text of a number is made from its converted int, so 3.9 gives "3" and 1e10 gives
    // "-2147483648". Truncation comes before the range check: 2147483647.9 becomes 2147483647 and
    // still fits.
    const std::vector<FieldCase> cases = {
        {"null", u"null", 0, "", 0},
        // Strings: atol of the CP949 form.
        {"digits", u"\"42\"", 42, "42", 0},
        {"leading blank", u"\" 42\"", 42, " 42", 0},
        {"leading white space of all kinds", u"\"\\t\\n\\u000b\\f\\r 8\"", 8, "\t\n\v\f\r 8", 0},
        {"trailing letters", u"\"42px\"", 42, "42px", 0},
        {"digits then letters", u"\"12abc\"", 12, "12abc", 0},
        {"letters", u"\"abc\"", 0, "abc", 0},
        {"blank then minus", u"\" -7\"", -7, " -7", 0},
        {"plus sign", u"\"+5\"", 5, "+5", 0},
        {"sign then blank", u"\"- 5\"", 0, "- 5", 0},
        {"two signs", u"\"--5\"", 0, "--5", 0},
        {"fraction", u"\"3.9\"", 3, "3.9", 0},
        {"exponent", u"\"1e3\"", 1, "1e3", 0},
        {"hexadecimal", u"\"0x1A\"", 0, "0x1A", 0},
        {"largest int", u"\"2147483647\"", kIntMax, "2147483647", 0},
        {"one past largest int", u"\"2147483648\"", kIntMax, "2147483648", 0},
        {"far too large", u"\"99999999999\"", kIntMax, "99999999999", 0},
        {"smallest int", u"\"-2147483648\"", kIntMin, "-2147483648", 0},
        {"far too small", u"\"-99999999999\"", kIntMin, "-99999999999", 0},
        {"very long digit run", u"\"" + std::u16string(100, u'9') + u"\"", kIntMax,
         std::string(100, '9'), 0},
        {"leading zeros", u"\"0000000000012\"", 12, "0000000000012", 0},
        {"empty string", u"\"\"", 0, "", 0},
        {"full-width digits are not digits", u"\"１２\"", 0, "\xA3\xB1\xA3\xB2", 0},
        {"Korean text", u"\"피타고라스\"", 0, "\xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA", 0},
        {"digits then Korean", u"\"305번\"", 305, "305\xB9\xF8", 0},
        {"unrepresentable character", u"\"aกb\"", 0, "a?b", 0},
        {"best-fit character", u"\"café 2\"", 0, "cafe 2", 0},
        {"surrogate pair", u"\"\\ud83d\\ude00.\"", 0, "??.", 0},
        {"lone surrogate", u"\"7\\udc00\"", 7, "7?", 0},
        {"embedded NUL cuts the text", u"\"ab\\u0000cd\"", 0, "ab", 0},
        {"embedded NUL before digits", u"\"\\u00005\"", 0, "", 0},
        // Bool.
        {"true", u"true", 1, "TRUE", 0},
        {"false", u"FALSE", 0, "FALSE", 0},
        // Numbers: truncated toward zero, "%d", out of range gives the smallest int.
        {"positive fraction", u"3.9", 3, "3", 0},
        {"negative fraction", u"-3.9", -3, "-3", 0},
        {"small negative fraction", u"-0.5", 0, "0", 0},
        {"negative zero", u"-0", 0, "0", 0},
        {"largest int number", u"2147483647", kIntMax, "2147483647", 0},
        {"largest int plus fraction", u"2147483647.9", kIntMax, "2147483647", 0},
        {"one past largest int number", u"2147483648", kIntMin, "-2147483648", 0},
        {"smallest int number", u"-2147483648", kIntMin, "-2147483648", 0},
        {"smallest int minus fraction", u"-2147483648.5", kIntMin, "-2147483648", 0},
        {"one below smallest int", u"-2147483649", kIntMin, "-2147483648", 0},
        {"1e10", u"1e10", kIntMin, "-2147483648", 0},
        {"infinity", u"1e400", kIntMin, "-2147483648", 0},
        {"negative infinity", u"-1e400", kIntMin, "-2147483648", 0},
        // Containers.
        {"array", u"[1, \"2\", [3]]", 0, "", 3},
        {"empty array", u"[]", 0, "", 0},
        {"object", u"{\"k\": 5}", 0, "", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Holds the tree for this pass of the loop; the getters below read from it.
        const auto root = ParseMember(row.member);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(JsonGetInt(root->members, "k"), row.asInt);
        EXPECT_EQ(JsonGetString(root->members, "k"), row.asString);
        EXPECT_EQ(JsonGetArray(root->members, "k").size(), row.arrayLength);
    }
}

TEST(JsonGetters, NaNGivesTheSmallestInt) {
    // The reader cannot produce NaN; a hand-built tree can.
    JsonObject members;
    // The map owns its values, as it does in a parsed tree.
    members.emplace(u"k", std::make_unique<JsonValue>(std::nan("")));
    EXPECT_EQ(JsonGetInt(members, "k"), kIntMin);
    // The text follows the int here too, so it is not some spelling of NaN.
    EXPECT_EQ(JsonGetString(members, "k"), "-2147483648");
}

TEST(JsonGetters, MissingKeysGiveDefaultsAndAddNothing) {
    const auto root = ParseJsonText(u"{\"exam_list\": [1], \"Exam_Key\": 7, \"\": 3}");
    ASSERT_NE(root, nullptr);
    // Names that differ from a stored one in letter case or by a trailing blank must miss, and a
    // null key counts as missing.
    const std::vector<const char*> keys = {"missing", "exam_key", "EXAM_LIST", "exam_list ",
                                           nullptr};
    for (const char* key : keys) {
        SCOPED_TRACE(key ? key : "(null key)");
        EXPECT_EQ(JsonGetInt(root->members, key), 0);
        EXPECT_EQ(JsonGetString(root->members, key), "");
        EXPECT_TRUE(JsonGetArray(root->members, key).empty());
    }
    // A lookup through the map's operator[] would have inserted the missing names; the three
    // parsed members are still all there is.
    EXPECT_EQ(root->members.size(), 3u);
    // The empty name is an ordinary member name.
    EXPECT_EQ(JsonGetInt(root->members, ""), 3);
}

TEST(JsonGetters, KeysAreReadAsUtf8) {
    const auto root = ParseJsonText(u"{\"이름\": \"피타고라스\", \"\\u00e9\": 4}");
    ASSERT_NE(root, nullptr);
    // The key goes in as UTF-8 but the value comes out as CP949, so the two byte strings in one
    // call are in different encodings.
    EXPECT_EQ(JsonGetString(root->members, "\xEC\x9D\xB4\xEB\xA6\x84"),
              "\xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA");
    // C3 A9 is the UTF-8 form of U+00E9, which the text writes as an escape: the names are
    // compared after both are decoded.
    EXPECT_EQ(JsonGetInt(root->members, "\xC3\xA9"), 4);
    // The CP949 form of the same key is not UTF-8 and finds nothing.
    EXPECT_EQ(JsonGetString(root->members, "\xC0\xCC\xB8\xA7"), "");
}

TEST(JsonGetters, ArrayGivesBorrowedElementsInDocumentOrder) {
    const auto root = ParseJsonText(u"{\"list\": [3, {\"exam_key\": 305}, \"x\", null, 1]}");
    ASSERT_NE(root, nullptr);
    const JsonArrayRef elements = JsonGetArray(root->members, "list");
    // The owning list inside the tree. Comparing addresses with it shows that the getter hands out
    // the elements themselves, not copies.
    const JsonArray& owned = root->members.at(u"list")->items;
    ASSERT_EQ(elements.size(), owned.size());
    for (std::size_t i = 0; i < owned.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i], owned[i].get());
    }
    EXPECT_EQ(JsonGetInt(elements[1]->members, "exam_key"), 305);
    // Elements that are not objects have no members: every key gives its default.
    for (const std::size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(JsonGetInt(elements[i]->members, "exam_key"), 0);
        EXPECT_EQ(JsonGetString(elements[i]->members, "exam_key"), "");
    }
}

TEST(JsonGetters, SeeTheLastOfARepeatedMember) {
    const auto root = ParseJsonText(u"{\"k\": [1, 2], \"k\": \"9 lives\"}");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(JsonGetInt(root->members, "k"), 9);
    EXPECT_EQ(JsonGetString(root->members, "k"), "9 lives");
    // The array was the first value of this name and is gone; the getter must not fall back to it.
    EXPECT_TRUE(JsonGetArray(root->members, "k").empty());
}

// A whole exam list read through the getters, the way the build run reads it.
TEST(JsonGetters, ReadAnExamListFromCp949Bytes) {
    // CP949 bytes as they would stand in a file. A hexadecimal escape in C++ takes in every hex
    // digit that follows it, so a name that continues with a digit or a letter from a to f would
    // need its literal split there.
    const std::string file =
        "{\"exam_list\": [\n"
        " {\"text_key\": 0, \"text_height\": 0, \"exam_key\": 305, \"exam_code\": \"A-305\",\n"
        "  \"pat_name\": \"\xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA \xC1\xA4\xB8\xAE\",\n"
        "  \"difficulty\": \"d3\", \"obj_option\": \"5\", \"sbj_option\": \"\",\n"
        "  \"des_option\": \"\",\n"
        "  \"answer_type_list\": [{\"answer_type\": \"obj\", \"exam_print_height\": 412,\n"
        "   \"obj_print_height\": 120.7, \"answer_print_height\": 80,\n"
        "   \"explain_print_height\": 300}]},\n"
        " {\"exam_key\": \"12\", \"answer_type_list\": []},\n"
        " 7\n"
        "]}";
    // The parser works on UTF-16, so the bytes are decoded once here, and JsonGetString encodes
    // back to CP949. The pattern name therefore has to come out with the same bytes that went in.
    const std::u16string text = DecodeCp949(file);
    const auto root = ParseJsonText(text.c_str());
    ASSERT_NE(root, nullptr);
    const JsonArrayRef entries = JsonGetArray(root->members, "exam_list");
    // The bare 7 counts as an entry although it is no object.
    ASSERT_EQ(entries.size(), 3u);

    EXPECT_EQ(JsonGetInt(entries[0]->members, "exam_key"), 305);
    EXPECT_EQ(JsonGetString(entries[0]->members, "pat_name"),
              "\xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA \xC1\xA4\xB8\xAE");
    EXPECT_EQ(JsonGetString(entries[0]->members, "difficulty"), "d3");
    const JsonArrayRef types = JsonGetArray(entries[0]->members, "answer_type_list");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(JsonGetString(types[0]->members, "answer_type"), "obj");
    EXPECT_EQ(JsonGetInt(types[0]->members, "exam_print_height"), 412);
    // The text holds 120.7; the fraction is cut off, not rounded up to 121.
    EXPECT_EQ(JsonGetInt(types[0]->members, "obj_print_height"), 120);

    // The key is a quoted "12" here and a plain number in the first entry; JsonGetInt reads both
    // forms.
    EXPECT_EQ(JsonGetInt(entries[1]->members, "exam_key"), 12);
    EXPECT_TRUE(JsonGetArray(entries[1]->members, "answer_type_list").empty());
    // An entry that is no object gives 0, just as a stored 0 would, so the result alone does not
    // tell the two apart.
    EXPECT_EQ(JsonGetInt(entries[2]->members, "exam_key"), 0);
}

} // namespace
} // namespace quorvane
