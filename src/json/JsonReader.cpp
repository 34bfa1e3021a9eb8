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
            return nullptr;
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
                return nullptr;
            }
            return c == u'{' ? ReadObject(depth + 1) : ReadArray(depth + 1);
        }
        return nullptr;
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
                return false;
            }
            const char16_t c = *pos++;
            if (c == u'"') {
                return true;
            }
            if (c != u'\\') {
                return false; // a control code unit other than TAB
            }
            if (pos == end) {
                return false;
            }
            const char16_t escape = *pos++;
            if (const char16_t simple = SimpleEscape(escape); simple != kNoSimpleEscape) {
                body.push_back(simple);
                continue;
            }
            if (escape != u'u') {
                return false;
            }
            // Exactly one code unit: surrogates are neither paired nor checked.
            if (end - pos < 4) {
                return false;
            }
            unsigned unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = HexDigitValue(*pos++);
                if (digit < 0) {
                    return false;
                }
                unit = unit * 16 + static_cast<unsigned>(digit);
            }
            body.push_back(static_cast<char16_t>(unit));
        }
        return false;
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
            return nullptr;
        }

        if (pos != end && *pos == u'.') {
            ++pos;
            if (pos == end || !IsDigit(*pos)) {
                return nullptr;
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
                return nullptr;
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
                return nullptr;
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
                return nullptr;
            }
            if (*pos == u']') {
                ++pos;
                return std::make_unique<JsonValue>(std::move(local));
            }
            if (*pos != u',') {
                return nullptr;
            }
        }
    }

    // The cursor stands on '{'.
    ValuePtr ReadObject(int depth) {
        JsonObject local;
        for (;;) {
            ++pos; // past '{' or ','
            if (!SkipWhiteSpace()) {
                return nullptr;
            }
            if (local.empty() && *pos == u'}') {
                ++pos;
                return std::make_unique<JsonValue>(JsonObject{});
            }
            if (*pos != u'"') {
                return nullptr;
            }
            ++pos;
            std::u16string name;
            if (!ReadStringBody(name)) {
                return nullptr;
            }
            if (!SkipWhiteSpace()) {
                return nullptr;
            }
            if (*pos++ != u':') {
                return nullptr;
            }
            if (!SkipWhiteSpace()) {
                return nullptr;
            }
            ValuePtr value = ReadValue(depth);
            if (!value) {
                return nullptr;
            }
            // A repeated name: the earlier value is destroyed and the last one wins.
            local.insert_or_assign(std::move(name), std::move(value));
            if (!SkipWhiteSpace()) {
                return nullptr;
            }
            if (*pos == u'}') {
                ++pos;
                return std::make_unique<JsonValue>(std::move(local));
            }
            if (*pos != u',') {
                return nullptr;
            }
        }
    }
};

} // namespace

std::unique_ptr<JsonValue> ParseJsonText(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    Parser parser{text, text + std::char_traits<char16_t>::length(text)};
    if (!parser.SkipWhiteSpace()) {
        return nullptr;
    }
    ValuePtr root = parser.ReadValue(0);
    if (!root || parser.SkipWhiteSpace()) {
        return nullptr;
    }
    return root;
}

} // namespace quorvane
