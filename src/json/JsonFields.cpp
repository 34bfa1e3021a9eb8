#include "json/JsonFields.h"

#include "json/CodePage949.h"

#include <cmath>
#include <limits>

namespace quorvane {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The member under a UTF-8 key, compared code unit by code unit; nullptr when there is none.
// A null key finds nothing.
const JsonValue* FindMember(const JsonObject& members, const char* key) {
    if (key == nullptr) {
        return nullptr;
    }
    const auto found = members.find(DecodeUtf8(key));
    return found == members.end() ? nullptr : found->second.get();
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atol with a 32-bit long: leading white space, one optional sign, then decimal digits up to
// the first other byte; no digit gives 0, and a value out of range saturates.
std::int32_t LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a magnitude, capped just past the range so it cannot overflow.
    constexpr std::int64_t kCap = static_cast<std::int64_t>(kIntMax) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kCap) {
            magnitude = kCap + 1;
        }
    }
    if (negative) {
        return magnitude >= kCap ? kIntMin : static_cast<std::int32_t>(-magnitude);
    }
    return magnitude > kIntMax ? kIntMax : static_cast<std::int32_t>(magnitude);
}

// Truncation toward zero; anything whose truncation is outside the 32-bit range (infinities
// and NaN included) gives the one value a failed conversion to int has on x86.
std::int32_t TruncateNumber(double number) {
    const double truncated = std::trunc(number);
    if (!(truncated >= static_cast<double>(kIntMin) && truncated <= static_cast<double>(kIntMax))) {
        return kIntMin;
    }
    return static_cast<std::int32_t>(truncated);
}

} // namespace

std::int32_t JsonGetInt(const JsonObject& members, const char* key) {
    const JsonValue* value = FindMember(members, key);
    if (value == nullptr) {
        return 0;
    }
    switch (value->type) {
    case JsonType::String:
        return LeadingInteger(EncodeCp949(value->text));
    case JsonType::Bool:
        return value->flag ? 1 : 0;
    case JsonType::Number:
        return TruncateNumber(value->number);
    case JsonType::Null:
    case JsonType::Array:
    case JsonType::Object:
        break;
    }
    return 0;
}

std::string JsonGetString(const JsonObject& members, const char* key) {
    const JsonValue* value = FindMember(members, key);
    if (value == nullptr) {
        return {};
    }
    switch (value->type) {
    case JsonType::String:
        return EncodeCp949(value->text);
    case JsonType::Bool:
        return value->flag ? "TRUE" : "FALSE";
    case JsonType::Number:
        return std::to_string(TruncateNumber(value->number)); // "%d"
    case JsonType::Null:
    case JsonType::Array:
    case JsonType::Object:
        break;
    }
    return {};
}

JsonArrayRef JsonGetArray(const JsonObject& members, const char* key) {
    const JsonValue* value = FindMember(members, key);
    JsonArrayRef elements;
    if (value == nullptr || value->type != JsonType::Array) {
        return elements;
    }
    elements.reserve(value->items.size());
    for (const auto& item : value->items) {
        elements.push_back(item.get());
    }
    return elements;
}

} // namespace quorvane
