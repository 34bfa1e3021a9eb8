/*
 * Fixes which texts the JSON reader accepts, the tree and the exact doubles it builds, and the
 * place it reports when it refuses a text. The large table of texts goes through DescribeParse,
 * which parses and then renders the tree as one line, so an expected tree can be written as a
 * plain string. Numbers have a table of their own and are compared bit by bit, because the
 * reader's digit-by-digit arithmetic is part of what is fixed. A refused text gives a null root
 * and no partial tree; details of the failure come only through the optional error argument.
 */
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Renders a tree as compact text that states every detail a test may care about: numbers
// with all 17 significant digits (so 0.3 and 0.30000000000000004 differ, and -0 shows its
// sign), strings with every code unit outside printable ASCII as \uXXXX, members in the
// order the object holds them.
std::string Describe(const JsonValue& value) {
    // Calls itself once per level of nesting, so it relies on the tree being of limited depth, as
    // parsed trees are.
    switch (value.type) {
    case JsonType::Null:
        return "null";
    case JsonType::Bool:
        return value.flag ? "true" : "false";
    case JsonType::Number: {
        // The longest result has a sign, 17 digits, a point and an exponent such as e-308: 24
        // characters and the ending NUL, which fits.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value.number);
        return buffer;
    }
    case JsonType::String: {
        std::string out = "\"";
        for (char16_t unit : value.text) {
            // The quotation mark and the backslash are escaped as well, so a quotation mark in the
            // output always ends a string and a backslash always starts an escape.
            if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
                out.push_back(static_cast<char>(unit));
            } else {
                // Six characters and the ending NUL. Four hex digits are enough, since a code unit
                // is at most FFFF.
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
                out += buffer;
            }
        }
        return out + "\"";
    }
    case JsonType::Array: {
        std::string out = "[";
        for (const auto& item : value.items) {
            // The text is longer than its opening bracket once an item has been written, so a
            // comma goes before every item but the first.
            out += (out.size() > 1 ? "," : "") + Describe(*item);
        }
        return out + "]";
    }
    case JsonType::Object: {
        std::string out = "{";
        for (const auto& [key, member] : value.members) {
            // Wrapped as a string value so that names get the same quotation marks and escapes as
            // strings.
            JsonValue name(key);
            out += (out.size() > 1 ? "," : "") + Describe(name) + ":" + Describe(*member);
        }
        return out + "}";
    }
    }
    // Reached only if the type holds a value that no case above handles.
    return "?";
}

std::string DescribeParse(const std::u16string& text) {
    const auto root = ParseJsonText(text.c_str());
    // The word cannot be mistaken for a tree, because a string value is rendered with its
    // quotation marks.
    return root ? Describe(*root) : "nothing";
}

struct ParseCase {
    const char* name;
    std::u16string input;
    std::string expected; // Describe() of the root, or "nothing"
};

// Builds a text holding NUL code units, which a u"" literal would end at.
std::u16string WithNul(std::u16string before, std::u16string after) {
    // Adding the NUL as a code unit keeps it and what follows inside the string: "{}" with
    // "garbage" gives 10 units, of which the parser should read 2.
    return before + u'\0' + after;
}

TEST(ParseJsonText, AcceptsAndRefusesTexts) {
    const std::vector<ParseCase> cases = {
        // Empty or blank texts.
        {"empty text", u"", "nothing"},
        {"white space only", u" \t\r\n ", "nothing"},
        // Empty containers, any root kind.
        {"empty object", u"{}", "{}"},
        {"blank object", u"{ }", "{}"},
        {"empty array", u"[]", "[]"},
        {"blank array", u"[ \n ]", "[]"},
        {"number root", u"5", "5"},
        {"string root", u"\"x\"", "\"x\""},
        {"true root", u"true", "true"},
        {"null root", u"null", "null"},
        // Literals ignore ASCII case and are matched as prefixes.
        {"TRUE", u"TRUE", "true"},
        {"False", u"False", "false"},
        {"nULl", u"nULl", "null"},
        {"literals in array", u"[tRuE,FALSE,Null]", "[true,false,null]"},
        {"literal with suffix at root", u"nullx", "nothing"},
        {"literal with suffix in array", u"[truex]", "nothing"},
        {"truncated literal", u"tru", "nothing"},
        {"truncated literal in array", u"[nul]", "nothing"},
        {"non-ASCII letter is not folded", u"tru\u0130", "nothing"},
        // Separators.
        {"trailing comma in array", u"[1,]", "nothing"},
        {"leading comma in array", u"[,1]", "nothing"},
        {"missing comma in array", u"[1 2]", "nothing"},
        {"trailing comma in object", u"{\"a\":1,}", "nothing"},
        {"missing colon", u"{\"a\" 1}", "nothing"},
        {"missing member value", u"{\"a\":}", "nothing"},
        {"name without quotation mark", u"{x\"a\":1}", "nothing"},
        {"unquoted name", u"{a:1}", "nothing"},
        {"unclosed array", u"[1", "nothing"},
        {"unclosed object", u"{\"a\":1", "nothing"},
        {"second root value", u"1 2", "nothing"},
        {"two roots", u"{}{}", "nothing"},
        // White space is exactly space, TAB, CR and LF.
        {"white space around every token", u" \r\n\t{ \"a\" : [ 1 , { \"b\" : null } ] }  \n",
         "{\"a\":[1,{\"b\":null}]}"},
        {"byte-order mark", u"\uFEFF{}", "nothing"},
        {"no-break space", u"\u00A0{}", "nothing"},
        {"vertical tab", u"\v{}", "nothing"},
        {"form feed after root", u"{}\f", "nothing"},
        // Objects: the last duplicate wins, members ordered by unsigned code unit.
        {"duplicate name", u"{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"duplicate container replaced", u"{\"a\":[1,{\"x\":2}],\"a\":\"s\"}", "{\"a\":\"s\"}"},
        {"key order", u"{\"b\":1,\"a\":2,\"B\":3}", "{\"B\":3,\"a\":2,\"b\":1}"},
        {"prefix sorts first", u"{\"ab\":1,\"a\":2,\"\":3}", "{\"\":3,\"a\":2,\"ab\":1}"},
        {"code units compare unsigned", u"{\"\\uFF00\":1,\"\\uD800\":2,\"z\":3}",
         "{\"z\":3,\"\\uD800\":2,\"\\uFF00\":1}"},
        {"escaped name", u"{\"\\u0041\":1,\"A\":2}", "{\"A\":2}"},
        // Strings.
        {"raw TAB kept", u"\"a\tb\"", "\"a\\u0009b\""},
        {"raw line feed", u"\"a\nb\"", "nothing"},
        {"raw unit separator", u"\"a\u001Fb\"", "nothing"},
        {"raw DEL accepted", u"\"\u007F\"", "\"\\u007F\""},
        {"simple escapes", u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
         "\"\\u0022\\u005C/\\u0008\\u000C\\u000A\\u000D\\u0009\""},
        {"\\u escape", u"\"\\u00e9\"", "\"\\u00E9\""},
        {"\\u upper-case hex", u"\"\\uABCD\\uabcd\"", "\"\\uABCD\\uABCD\""},
        {"surrogate pair kept as two units", u"\"\\ud83d\\ude00\"", "\"\\uD83D\\uDE00\""},
        {"lone surrogate kept", u"\"\\udc00x\"", "\"\\uDC00x\""},
        {"reversed surrogates kept", u"\"\\ude00\\ud83d\"", "\"\\uDE00\\uD83D\""},
        {"escaped NUL inside string", u"\"\\u0000x\"", "\"\\u0000x\""},
        {"raw non-BMP character", u"\"\U0001F600\"", "\"\\uD83D\\uDE00\""},
        {"unknown escape", u"\"\\x\"", "nothing"},
        {"upper-case escape letter", u"\"\\N\"", "nothing"},
        {"short \\u escape", u"\"\\u12\"", "nothing"},
        {"\\u escape at end of text", u"\"\\u12", "nothing"},
        {"non-hex digit in \\u escape", u"\"\\u12G4\"", "nothing"},
        {"backslash at end of text", u"\"\\", "nothing"},
        {"unterminated string", u"\"abc", "nothing"},
        {"unterminated member name", u"{\"abc", "nothing"},
        // Numbers: only the JSON forms, read digit by digit.
        {"leading zero", u"012", "nothing"},
        {"leading zero in array", u"[012]", "nothing"},
        {"minus alone", u"-", "nothing"},
        {"minus letter", u"-x", "nothing"},
        {"minus full stop", u"-.5", "nothing"},
        {"leading full stop", u".5", "nothing"},
        {"leading plus", u"+1", "nothing"},
        {"full stop without digit", u"1.", "nothing"},
        {"exponent without digit", u"1e", "nothing"},
        {"exponent sign without digit", u"1e+", "nothing"},
        {"hexadecimal", u"0x1A", "nothing"},
        {"Infinity", u"Infinity", "nothing"},
        {"NaN", u"NaN", "nothing"},
        {"negative zero", u"-0", "-0"},
        {"upper-case exponent with plus", u"1E+2", "100"},
        {"zero", u"0", "0"},
        {"zero with fraction", u"0.5", "0.5"},
        // The input ends at the first NUL code unit.
        {"NUL after root", WithNul(u"{}", u"garbage"), "{}"},
        {"NUL inside array", WithNul(u"[1,", u"2]"), "nothing"},
        {"NUL inside string", WithNul(u"\"ab", u"\""), "nothing"},
        {"NUL first", WithNul(u"", u"{}"), "nothing"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DescribeParse(row.input), row.expected);
    }
}

struct NumberCase {
    const char* name;
    std::u16string input;
    // Written as the decimal text of the exact double wanted, which the compiler rounds to the
    // nearest one.
    double expected;
};

TEST(ParseJsonText, ReadsNumbersDigitByDigit) {
    // A number too large for a double is accepted and becomes infinite; the text is not refused.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The exponents with 20 or 5000 digits fit no integer type, so counting them must stop at some
    // bound instead of wrapping round. A zero mantissa with such an exponent has to stay 0:
    // multiplying 0 by an infinite power of ten would give NaN.
    const std::vector<NumberCase> cases = {
        // 3 x 0.1, not the double nearest to 0.3.
        {"0.3", u"0.3", 0.30000000000000004},
        // 0.7000000000000001 x 10.
        {"0.7e1", u"0.7e1", 7.000000000000001},
        {"many fraction digits", u"0.123456789", 0.12345678900000001},
        // The factor of the second digit is 0.1 x 0.1, not 0.01.
        {"second fraction digit", u"0.01", 0.010000000000000002},
        {"1.5e-3", u"1.5e-3", 0.0015},
        // Each product and sum is rounded on its own; a fused multiply-add gives ...60001.
        {"every step rounded", u"14.97386995016", 14.973869950159999},
        {"integer", u"12345", 12345.0},
        {"negative fraction", u"-2.5", -2.5},
        {"1E+2", u"1E+2", 100.0},
        {"exponent with leading zeros", u"5e007", 50000000.0},
        {"zero exponent", u"7e0", 7.0},
        {"1e400", u"1e400", kInfinity},
        {"-1e400", u"-1e400", -kInfinity},
        {"1e-400", u"1e-400", 0.0},
        {"-1e-400", u"-1e-400", -0.0},
        {"huge exponent", u"1e99999999999999999999", kInfinity},
        {"huge negative exponent", u"1e-99999999999999999999", 0.0},
        {"zero with huge exponent", u"0e99999999999999999999", 0.0},
        {"overlong exponent digits", u"2e" + std::u16string(5000, u'9'), kInfinity},
        {"overlong integer digits", u"1" + std::u16string(400, u'0'), kInfinity},
        {"-0", u"-0", -0.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto root = ParseJsonText(row.input.c_str());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->type, JsonType::Number);
        // Bit for bit, so that the sign of zero and the last bit of the mantissa count.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(root->number),
                  std::bit_cast<std::uint64_t>(row.expected))
            << Describe(*root);
    }
}

TEST(ParseJsonText, NoTextGivesNothing) {
    // A null pointer is a valid argument and has the same result as a refused text.
    EXPECT_EQ(ParseJsonText(nullptr), nullptr);
}

TEST(ParseJsonText, ValuesCarryAllMembers) {
    const auto root = ParseJsonText(u"[\"s\", true, 2, [3], {\"k\":4}, null]");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->items.size(), 6u);
    // In the order of the items in the text above.
    const JsonType expected[] = {JsonType::String, JsonType::Bool,   JsonType::Number,
                                 JsonType::Array,  JsonType::Object, JsonType::Null};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const JsonValue& item = *root->items[i];
        EXPECT_EQ(item.type, expected[i]);
        // Every kind but Object reads as an object with no members.
        EXPECT_EQ(item.members.empty(), item.type != JsonType::Object);
        // The fields for other kinds stay empty, so a caller can loop over the items of any value
        // without checking its type.
        EXPECT_EQ(item.items.empty(), item.type != JsonType::Array);
        EXPECT_EQ(item.text.empty(), item.type != JsonType::String);
    }
    // The first and last numbers are fixed: a kind put in front of Object or between the others
    // would shift Object away from 5.
    EXPECT_EQ(static_cast<int>(JsonType::Null), 0);
    EXPECT_EQ(static_cast<int>(JsonType::Object), 5);
}

// Nested(2, u'[', u']', u"1") gives [[1]], and with an empty inner text [[]]. The depth must not
// be negative, as the cast would make a huge count of it.
std::u16string Nested(int depth, char16_t open, char16_t close, std::u16string inner) {
    return std::u16string(static_cast<std::size_t>(depth), open) + inner +
           std::u16string(static_cast<std::size_t>(depth), close);
}

// Objects need a name before each inner value, so repeating one bracket is not enough: a depth of
// 2 gives {"a":{"a":1}}.
std::u16string NestedObjects(int depth) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) {
        text += u"{\"a\":";
    }
    text += u"1";
    return text + std::u16string(static_cast<std::size_t>(depth), u'}');
}

TEST(ParseJsonText, BoundsTheDepthOfNesting) {
    struct DepthCase {
        const char* name;
        std::u16string input;
        bool accepted;
    };
    // Depth counts the containers open at once, and exactly kMaxJsonDepth of them are allowed. The
    // empty array one level further down is refused too, although it holds no value: opening a
    // container is what counts. The rows with 100000 levels have to be refused without using up
    // the stack.
    const std::vector<DepthCase> cases = {
        {"arrays at the bound", Nested(kMaxJsonDepth, u'[', u']', u"1"), true},
        {"arrays beyond the bound", Nested(kMaxJsonDepth + 1, u'[', u']', u"1"), false},
        {"empty array beyond the bound", Nested(kMaxJsonDepth + 1, u'[', u']', u""), false},
        {"objects at the bound", NestedObjects(kMaxJsonDepth), true},
        {"objects beyond the bound", NestedObjects(kMaxJsonDepth + 1), false},
        {"100000 open brackets", std::u16string(100000, u'['), false},
        {"100000 balanced brackets", Nested(100000, u'[', u']', u""), false},
        {"100000 open braces", NestedObjects(100000), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseJsonText(row.input.c_str()) != nullptr, row.accepted);
    }
}

// Failures deep inside a structure must release everything built on the way; the sanitizer
// build's leak checker sees anything left behind.
TEST(ParseJsonText, FailureInsideNestedValuesGivesNothing) {
    // Each text fails only after nested values have been built: at a trailing comma, at a missing
    // comma, at an end with containers still open, in an unterminated string after a repeated name
    // has replaced its first value, and at a leading zero behind eight levels of arrays.
    const std::vector<std::u16string> cases = {
        u"[\"a\", [1, 2, {\"k\": [\"x\", {\"y\": \"z\"}]}], {\"b\": [true, ]}]",
        u"{\"a\": {\"b\": {\"c\": \"long string value\", \"d\": [1, 2, 3]}}, \"e\": [1, 2 3]}",
        u"{\"exam_list\": [{\"exam_key\": 1, \"answer_type_list\": [{\"answer_type\": \"obj\"}]}",
        u"{\"a\": 1, \"a\": [2, 3], \"b\": \"unterminated",
        u"[[[[[[[[\"deep\", 1, 2], {}], []], [1]], \"s\"], null], true], 01]",
    };
    for (const auto& text : cases) {
        // The text is UTF-16, which has to be turned into printable form for the trace. The view
        // takes at most 40 units and simply stops earlier if the text is shorter.
        SCOPED_TRACE(::testing::PrintToString(std::u16string_view(text).substr(0, 40)));
        EXPECT_EQ(ParseJsonText(text.c_str()), nullptr);
    }
}

// Where a refused text went wrong: the place of the first failure, in characters of the text
// (a Korean syllable is one column), and what was wanted there; the accepting case leaves
// the error as it was.
TEST(ParseJsonText, TellsWhereARefusedTextWentWrong) {
    struct Case {
        const char* name;
        std::u16string text;
        int line;
        // Both count from 1. When the text ends too early, the column is one past its last
        // character: "{" alone gives column 2.
        int column;
        JsonExpected expected;
    };
    const std::vector<Case> cases = {
        {"missing closing brace", u"{\"a\": 1,\n \"b\": 2\n", 3, 1, JsonExpected::CommaOrBrace},
        {"missing comma in array", u"[1, 2 3]", 1, 7, JsonExpected::CommaOrBracket},
        {"trailing comma in object", u"{\"a\": 1,\n}", 2, 1, JsonExpected::MemberName},
        {"empty object cut short", u"{", 1, 2, JsonExpected::MemberNameOrBrace},
        {"empty array cut short", u"[ ", 1, 3, JsonExpected::ValueOrBracket},
        {"colon missing", u"{\"a\" 1}", 1, 6, JsonExpected::Colon},
        {"unknown word after Korean", u"{\"이름\": 피타고라스}", 1, 8, JsonExpected::Value},
        {"half-written string", u"{\"a\": \"abc", 1, 11, JsonExpected::ClosingQuote},
        {"line break in string", u"[\"ab\ncd\"]", 1, 5, JsonExpected::NoControlUnit},
        {"unknown escape", u"[\"a\\qb\"]", 1, 5, JsonExpected::Escape},
        {"short unicode escape", u"[\"\\u12G4\"]", 1, 7, JsonExpected::HexDigits},
        {"minus without digits", u"[-x]", 1, 3, JsonExpected::Digit},
        {"text after the value", u"{}\n\n  x", 3, 3, JsonExpected::End},
        {"leading zero leaves digits", u"01", 1, 2, JsonExpected::End},
        {"too deep", std::u16string(kMaxJsonDepth + 1, u'['), 1, kMaxJsonDepth + 1,
         JsonExpected::ShallowerNesting},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so a place left over from the row before cannot pass for this
        // one's.
        JsonSyntaxError error;
        EXPECT_EQ(ParseJsonText(row.text.c_str(), &error), nullptr);
        EXPECT_EQ(error.line, row.line);
        EXPECT_EQ(error.column, row.column);
        EXPECT_EQ(error.expected, row.expected);
        // Every kind of expectation in the table needs a text that can be shown to a user.
        EXPECT_FALSE(DescribeJsonExpected(row.expected).empty());
    }
    // Values the parser would not give for this one-line text by chance, so that any write would
    // show.
    JsonSyntaxError untouched{7, 8, JsonExpected::Colon};
    EXPECT_NE(ParseJsonText(u"{\"a\": [1, \"x\"]}", &untouched), nullptr);
    // Success does not clear the error, so a caller may read it only after a null result.
    EXPECT_EQ(untouched.line, 7);
    EXPECT_EQ(untouched.column, 8);
}

} // namespace
} // namespace quorvane
