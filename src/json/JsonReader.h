#pragma once

#include "json/JsonValue.h"

#include <memory>

namespace quorvane {

// Deepest nesting of arrays and objects the reader accepts; a deeper text is refused like any
// other unacceptable text. Exam lists nest three levels.
inline constexpr int kMaxJsonDepth = 512;

// Parses one whole document: a wide text that ends at its first NUL code unit. Returns the
// root (any kind), or nullptr for no text, an empty or blank text, or any unacceptable text;
// nothing of a failed attempt stays allocated. Exhausted memory throws std::bad_alloc, again
// with everything of the attempt released.
std::unique_ptr<JsonValue> ParseJsonText(const char16_t* text);

} // namespace quorvane
