// Feeds arbitrary bytes to the JSON reader twice: as UTF-16 code units (little-endian pairs)
// and as CP949 text decoded the way exam list files are. Every accepted tree is walked
// through the getters, and a few properties that must hold for any tree are checked.
#include "json/CodePage949.h"
#include "json/JsonFields.h"
#include "json/JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace quorvane;

// The member names the program reads from exam list entries and answer type entries.
constexpr const char* kProgramKeys[] = {
    "exam_list",         "text_key",         "text_height",         "exam_key",
    "exam_code",         "pat_name",         "difficulty",          "obj_option",
    "sbj_option",        "des_option",       "answer_type_list",    "answer_type",
    "exam_print_height", "obj_print_height", "answer_print_height", "explain_print_height",
};

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool HasNulOrSurrogate(const std::u16string& key) {
    for (char16_t unit : key) {
        if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) {
            return true;
        }
    }
    return false;
}

void Walk(const JsonValue& value) {
    for (const char* key : kProgramKeys) {
        JsonGetInt(value.members, key);
        JsonGetString(value.members, key);
        JsonGetArray(value.members, key);
    }
    if (value.type != JsonType::Object) {
        Check(value.members.empty());
    }
    if (value.type != JsonType::Array) {
        Check(value.items.empty());
    }
    for (const auto& [key, member] : value.members) {
        Check(member != nullptr);
        const std::string utf8 = EncodeUtf8(key);
        const JsonArrayRef elements = JsonGetArray(value.members, utf8.c_str());
        const std::int32_t number = JsonGetInt(value.members, utf8.c_str());
        const std::string text = JsonGetString(value.members, utf8.c_str());
        // A key that survives the trip through UTF-8 must find its own member.
        if (!HasNulOrSurrogate(key)) {
            Check(elements.size() == (member->type == JsonType::Array ? member->items.size() : 0));
            if (member->type == JsonType::Number) {
                Check(text == std::to_string(number));
            }
            if (member->type == JsonType::String) {
                Check(text == EncodeCp949(member->text));
                Check(text.find('\0') == std::string::npos);
            }
        }
        Walk(*member);
    }
    for (const auto& item : value.items) {
        Check(item != nullptr);
        Walk(*item);
    }
}

void ParseAndWalk(const std::u16string& text) {
    const auto root = ParseJsonText(text.c_str());
    if (root) {
        Walk(*root);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    ParseAndWalk(units);

    ParseAndWalk(DecodeCp949(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
