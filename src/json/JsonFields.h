#pragma once

#include "json/JsonValue.h"

#include <cstdint>
#include <string>

namespace quorvane {

// Typed reads of one member, looked up by exact key (UTF-8, case-sensitive). None of them
// fails: a missing member or one of an unsuitable kind gives the default, members unchanged.
// A null key finds nothing.

// Number: truncated toward zero, -2147483648 when out of range; String: atol of its CP949
// form (saturating); Bool: 1 or 0; missing, Null, Array, Object: 0.
std::int32_t JsonGetInt(const JsonObject& members, const char* key);

// String: its CP949 bytes, cut at the first NUL, '?' for unrepresentable characters;
// Number: the integer of JsonGetInt written with "%d"; Bool: "TRUE" or "FALSE";
// missing, Null, Array, Object: empty.
std::string JsonGetString(const JsonObject& members, const char* key);

// Array: its elements in document order, borrowed; anything else: empty.
JsonArrayRef JsonGetArray(const JsonObject& members, const char* key);

} // namespace quorvane
