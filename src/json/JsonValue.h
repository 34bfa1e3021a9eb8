#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

// The kind of a JSON value. The numeric values are fixed.
enum class JsonType : std::int32_t {
    Null = 0,
    String = 1,
    Bool = 2,
    Number = 3,
    Array = 4,
    Object = 5,
};

struct JsonValue;

// Owning containers of a tree: a value owns its elements and members.
using JsonArray = std::vector<std::unique_ptr<JsonValue>>;
// Keys are ordered code unit by code unit as unsigned 16-bit numbers; a proper prefix sorts
// first. std::u16string's ordering is exactly that.
using JsonObject = std::map<std::u16string, std::unique_ptr<JsonValue>>;
// A borrowed list of elements, valid while the tree it points into is alive.
using JsonArrayRef = std::vector<const JsonValue*>;

// One node of a parsed tree. Every value carries all six members; those its kind does not
// use are empty (text, items, members), false (flag) or 0 (number), so any value can be read
// as an object whose every lookup misses.
struct JsonValue {
    JsonType type = JsonType::Null;
    std::u16string text;
    bool flag = false;
    double number = 0.0;
    JsonArray items;
    JsonObject members;

    JsonValue() = default;
    explicit JsonValue(std::u16string s) : type(JsonType::String), text(std::move(s)) {}
    // Without it a literal u"..." would pick the bool constructor.
    explicit JsonValue(const char16_t* s) : JsonValue(std::u16string(s)) {}
    explicit JsonValue(bool b) : type(JsonType::Bool), flag(b) {}
    explicit JsonValue(double n) : type(JsonType::Number), number(n) {}
    explicit JsonValue(JsonArray a) : type(JsonType::Array), items(std::move(a)) {}
    explicit JsonValue(JsonObject o) : type(JsonType::Object), members(std::move(o)) {}

    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;
    // Releases the whole subtree without recursion, so any depth of nesting is safe.
    ~JsonValue();
};

} // namespace quorvane
