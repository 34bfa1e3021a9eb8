#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// Conversions between the program's narrow text (Windows code page 949 bytes) and UTF-16,
// exactly as the Windows code page 949 tables convert.

// Decodes CP949 bytes into UTF-16 code units. The whole input is decoded, NUL bytes included.
std::u16string DecodeCp949(std::string_view bytes);

// Encodes UTF-16 code units into CP949 bytes, up to the first NUL code unit. A character without
// a code of its own takes the code of the look-alike that Windows' best-fit table names for it
// (U+00E9 gives 'e'); one without either becomes '?'.
std::string EncodeCp949(std::u16string_view text);

// Decodes UTF-8 (the keys the program passes) into UTF-16.
std::u16string DecodeUtf8(std::string_view bytes);

// Encodes UTF-16 into UTF-8, up to the first NUL code unit (file names on this system).
std::string EncodeUtf8(std::u16string_view text);

} // namespace quorvane
