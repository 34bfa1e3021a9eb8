#include "json/JsonReader.h"

#include <cmath>
#include <string>
#include <utility>

namespace quorvane {

namespace {

using ValuePtr = std::unique_ptr<JsonValue>;

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Folds ASCII capitals only; every other code unit compares as it is.
char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// What a reverse solidus followed by `escape` stands for, or kNoSimpleEscape when that is
// not one of the one-character escapes (\u is read separately).
constexpr char16_t kNoSimpleEscape = 0xFFFF;
char16_t SimpleEscape(char16_t escape) {
    switch (escape) {
    case u'"':
    case u'\\':
    case u'/':
        return escape;
    case u'b':
        return u'\b';
    case u'f':
        return u'\f';
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    default:
        return kNoSimpleEscape;
    }
}

// The state of one parse: a cursor into the text and the end of the text (its first NUL).
// Every read either succeeds, leaving the cursor after what it consumed, or returns nullptr
// (or false); the caller then gives up, and the unique_ptrs release what was built.
struct Parser {
    const char16_t* pos;
    const char16_t* end;
    // The first place a read failed, and what it wanted there; reads that fail only because
    // a nested read failed leave both as they are.
    const char16_t* failedAt = nullptr;
    JsonExpected expected = JsonExpected::Value;

    ValuePtr Refuse(JsonExpected what, const char16_t* at) {
        if (failedAt == nullptr) {
            failedAt = at;
            expected = what;
        }
        return nullptr;
    }
    ValuePtr Refuse(JsonExpected what) { return Refuse(what, pos); }
    bool RefuseRead(JsonExpected what, const char16_t* at) {
        Refuse(what, at);
        return false;
    }

    // Moves past white space; true when a code unit other than the end follows.
    bool SkipWhiteSpace() {
        while (pos != end && IsWhiteSpace(*pos)) {
            ++pos;
        }
        return pos != end;
    }

    // Matches a literal (given in lower case) as a prefix, ignoring ASCII case.
    bool MatchLiteral(std::u16string_view literal) const {
        if (static_cast<std::size_t>(end - pos) < literal.size()) {
            return false;
        }
        for (std::size_t i = 0; i < literal.size(); ++i) {
            if (FoldAscii(pos[i]) != literal[i]) {
                return false;
            }
        }
        return true;
    }

    ValuePtr ReadValue(int depth) {
        if (pos == end) {
            return Refuse(JsonExpected::Value);
        }
        const char16_t c = *pos;
        if (c == u'"') {
            ++pos;
            std::u16string body;
            if (!ReadStringBody(body)) {
                return nullptr;
            }
            return std::make_unique<JsonValue>(std::move(body));
        }
        if (MatchLiteral(u"true")) {
            pos += 4;
            return std::make_unique<JsonValue>(true);
        }
        if (MatchLiteral(u"false")) {
            pos += 5;
            return std::make_unique<JsonValue>(false);
        }
        if (MatchLiteral(u"null")) {
            pos += 4;
            return std::make_unique<JsonValue>();
        }
        if (c == u'-' || IsDigit(c)) {
            return ReadNumber();
        }
        if (c == u'{' || c == u'[') {
            // Each level of nesting is one level of recursion: refuse before going deeper.
            if (depth >= kMaxJsonDepth) {
                return Refuse(JsonExpected::ShallowerNesting);
            }
            return c == u'{' ? ReadObject(depth + 1) : ReadArray(depth + 1);
        }
        return Refuse(JsonExpected::Value);
    }

    // Reads up to and past the closing quotation mark; the cursor starts after the opening one.
    bool ReadStringBody(std::u16string& body) {
        while (pos != end) {
            // Copy each run of ordinary code units at once rather than one by one.
            const char16_t* run = pos;
            while (pos != end && *pos != u'"' && *pos != u'\\' && (*pos >= 0x20 || *pos == u'\t')) {
                ++pos;
            }
            body.append(run, pos);
            if (pos == end) {
                return RefuseRead(JsonExpected::ClosingQuote, pos);
            }
            const char16_t c = *pos++;
            if (c == u'"') {
                return true;
            }
            if (c != u'\\') {
                return RefuseRead(JsonExpected::NoControlUnit, pos - 1); // other than TAB
            }
            if (pos == end) {
                return RefuseRead(JsonExpected::Escape, pos);
            }
            const char16_t escape = *pos++;
            if (const char16_t simple = SimpleEscape(escape); simple != kNoSimpleEscape) {
                body.push_back(simple);
                continue;
            }
            if (escape != u'u') {
                return RefuseRead(JsonExpected::Escape, pos - 1);
            }
            // Exactly one code unit: surrogates are neither paired nor checked.
            if (end - pos < 4) {
                return RefuseRead(JsonExpected::HexDigits, pos);
            }
            unsigned unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = HexDigitValue(*pos++);
                if (digit < 0) {
                    return RefuseRead(JsonExpected::HexDigits, pos - 1);
                }
                unit = unit * 16 + static_cast<unsigned>(digit);
            }
            body.push_back(static_cast<char16_t>(unit));
        }
        return RefuseRead(JsonExpected::ClosingQuote, pos);
    }

    // Reads a run of decimal digits digit by digit, as double arithmetic, the way the exam
    // lists' numbers have always been read (the last bits may differ from strtod's).
    double ReadDigitRun() {
        double value = 0.0;
        while (pos != end && IsDigit(*pos)) {
            value = value * 10.0 + (*pos - u'0');
            ++pos;
        }
        return value;
    }

    ValuePtr ReadNumber() {
        bool negative = false;
        if (*pos == u'-') {
            negative = true;
            ++pos;
        }
        double value = 0.0;
        if (pos != end && *pos == u'0') {
            ++pos; // a leading 0 stands alone: "012" leaves "12" to the caller
        } else if (pos != end && IsDigit(*pos)) {
            value = ReadDigitRun();
        } else {
            return Refuse(JsonExpected::Digit);
        }

        if (pos != end && *pos == u'.') {
            ++pos;
            if (pos == end || !IsDigit(*pos)) {
                return Refuse(JsonExpected::Digit);
            }
            double fraction = 0.0;
            double factor = 0.1;
            while (pos != end && IsDigit(*pos)) {
                fraction = fraction + (*pos - u'0') * factor;
                factor = factor * 0.1;
                ++pos;
            }
            value = fraction + value;
        }

        if (pos != end && (*pos == u'e' || *pos == u'E')) {
            ++pos;
            bool negativeExponent = false;
            if (pos != end && (*pos == u'+' || *pos == u'-')) {
                negativeExponent = *pos == u'-';
                ++pos;
            }
            if (pos == end || !IsDigit(*pos)) {
                return Refuse(JsonExpected::Digit);
            }
            const double exponent = ReadDigitRun();
            // One step of ten at a time; once the value is 0 or infinite no further step can
            // change it, which bounds the loop for any exponent (at most about 650 steps).
            for (double step = 0.0; step < exponent; step += 1.0) {
                if (value == 0.0 || std::isinf(value)) {
                    break;
                }
                value = negativeExponent ? value / 10.0 : value * 10.0;
            }
        }

        if (negative) {
            value = value * -1.0;
        }
        return std::make_unique<JsonValue>(value);
    }

    // The cursor stands on '['.
    ValuePtr ReadArray(int depth) {
        JsonArray local;
        for (;;) {
            ++pos; // past '[' or ','
            if (!SkipWhiteSpace()) {
                return Refuse(local.empty() ? JsonExpected::ValueOrBracket : JsonExpected::Value);
            }
            if (local.empty() && *pos == u']') {
                ++pos;
                return std::make_unique<JsonValue>(JsonArray{});
            }
            ValuePtr item = ReadValue(depth);
            if (!item) {
                return nullptr;
            }
            local.push_back(std::move(item));
            if (!SkipWhiteSpace()) {
                return Refuse(JsonExpected::CommaOrBracket);
            }
            if (*pos == u']') {
                ++pos;
                return std::make_unique<JsonValue>(std::move(local));
            }
            if (*pos != u',') {
                return Refuse(JsonExpected::CommaOrBracket);
            }
        }
    }

    // The cursor stands on '{'.
    ValuePtr ReadObject(int depth) {
        JsonObject local;
        for (;;) {
            ++pos; // past '{' or ','
            const JsonExpected name =
                local.empty() ? JsonExpected::MemberNameOrBrace : JsonExpected::MemberName;
            if (!SkipWhiteSpace()) {
                return Refuse(name);
            }
            if (local.empty() && *pos == u'}') {
                ++pos;
                return std::make_unique<JsonValue>(JsonObject{});
            }
            if (*pos != u'"') {
                return Refuse(name);
            }
            ++pos;
            std::u16string memberName;
            if (!ReadStringBody(memberName)) {
                return nullptr;
            }
            if (!SkipWhiteSpace()) {
                return Refuse(JsonExpected::Colon);
            }
            if (*pos++ != u':') {
                return Refuse(JsonExpected::Colon, pos - 1);
            }
            if (!SkipWhiteSpace()) {
                return Refuse(JsonExpected::Value);
            }
            ValuePtr value = ReadValue(depth);
            if (!value) {
                return nullptr;
            }
            // A repeated name: the earlier value is destroyed and the last one wins.
            local.insert_or_assign(std::move(memberName), std::move(value));
            if (!SkipWhiteSpace()) {
                return Refuse(JsonExpected::CommaOrBrace);
            }
            if (*pos == u'}') {
                ++pos;
                return std::make_unique<JsonValue>(std::move(local));
            }
            if (*pos != u',') {
                return Refuse(JsonExpected::CommaOrBrace);
            }
        }
    }
};

// Line and column of the place at in text: lines end at LF.
JsonSyntaxError PlaceOf(const char16_t* text, const char16_t* at, JsonExpected expected) {
    JsonSyntaxError error;
    error.line = 1;
    const char16_t* lineStart = text;
    for (const char16_t* c = text; c != at; ++c) {
        if (*c == u'\n') {
            ++error.line;
            lineStart = c + 1;
        }
    }
    error.column = static_cast<int>(at - lineStart) + 1;
    error.expected = expected;
    return error;
}

} // namespace

std::unique_ptr<JsonValue> ParseJsonText(const char16_t* text) {
    return ParseJsonText(text, nullptr);
}

std::unique_ptr<JsonValue> ParseJsonText(const char16_t* text, JsonSyntaxError* error) {
    if (text == nullptr) {
        return nullptr;
    }
    Parser parser{text, text + std::char_traits<char16_t>::length(text)};
    if (!parser.SkipWhiteSpace()) {
        return nullptr;
    }
    ValuePtr root = parser.ReadValue(0);
    if (root && parser.SkipWhiteSpace()) {
        root.reset();
        parser.Refuse(JsonExpected::End);
    }
    if (!root && error != nullptr && parser.failedAt != nullptr) {
        *error = PlaceOf(text, parser.failedAt, parser.expected);
    }
    return root;
}

std::string DescribeJsonExpected(JsonExpected expected) {
    switch (expected) {
    case JsonExpected::Value:
        return "a value (a string, number, object, array, true, false or null)";
    case JsonExpected::ValueOrBracket:
        return "a value or ']'";
    case JsonExpected::ShallowerNesting:
        return "at most " + std::to_string(kMaxJsonDepth) + " levels of nested arrays and objects";
    case JsonExpected::ClosingQuote:
        return "the closing quotation mark of a string";
    case JsonExpected::NoControlUnit:
        return "no control character inside a string (write \\n or \\t instead)";
    case JsonExpected::Escape:
        return "an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u";
    case JsonExpected::HexDigits:
        return "four hexadecimal digits after \\u";
    case JsonExpected::Digit:
        return "a digit";
    case JsonExpected::CommaOrBracket:
        return "',' or ']'";
    case JsonExpected::CommaOrBrace:
        return "',' or '}'";
    case JsonExpected::MemberName:
        return "a member name in quotation marks";
    case JsonExpected::MemberNameOrBrace:
        return "a member name in quotation marks or '}'";
    case JsonExpected::Colon:
        return "':'";
    case JsonExpected::End:
        return "the end of the text";
    }
    return {};
}

} // namespace quorvane
