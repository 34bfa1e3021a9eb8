#pragma once

#include "json/JsonValue.h"

#include <memory>
#include <string>

namespace quorvane {

// Deepest nesting of arrays and objects the reader accepts; a deeper text is refused like any
// other unacceptable text. Exam lists nest three levels.
inline constexpr int kMaxJsonDepth = 512;

// Parses one whole document: a wide text that ends at its first NUL code unit. Returns the
// root (any kind), or nullptr for no text, an empty or blank text, or any unacceptable text;
// nothing of a failed attempt stays allocated. Exhausted memory throws std::bad_alloc, again
// with everything of the attempt released.
std::unique_ptr<JsonValue> ParseJsonText(const char16_t* text);

// What a refused text lacked at the place where reading stopped.
enum class JsonExpected {
    Value,             // a string, number, object, array, true, false or null
    ValueOrBracket,    // a value or the ']' of an empty array
    ShallowerNesting,  // deeper than kMaxJsonDepth
    ClosingQuote,      // the text ended inside a string
    NoControlUnit,     // a control character other than TAB inside a string
    Escape,            // an unknown escape after a reverse solidus
    HexDigits,         // fewer than four hexadecimal digits after \u
    Digit,             // a number without its digits
    CommaOrBracket,    // after an array element
    CommaOrBrace,      // after an object member
    MemberName,        // a name in quotation marks after ','
    MemberNameOrBrace, // a name in quotation marks, or '}' of an empty object
    Colon,             // after a member name
    End,               // something after the whole value
};

// Where reading first went wrong: the 1-based line and column (in characters of the text; a
// line ends at LF) of the code unit at which the reader stopped, the end of the text
// counting as one place past its last character.
struct JsonSyntaxError {
    int line = 0;
    int column = 0;
    JsonExpected expected = JsonExpected::Value;
};

// As above; for a refused text that is not blank, error (when given) gets where it went wrong.
// Accepts and refuses exactly the texts the one-argument form does.
std::unique_ptr<JsonValue> ParseJsonText(const char16_t* text, JsonSyntaxError* error);

// "a value", "',' or '}'" and the like: what the reader expected, in English.
std::string DescribeJsonExpected(JsonExpected expected);

} // namespace quorvane
