#pragma once

// The title and subtitle a paper prints: from the request, else the exam list, else the fixed
// texts, in CP949 as the PDF's Korean fonts take them.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The CP949 bytes of UTF-8 text, or nullopt when the text is not valid UTF-8, holds a NUL or
// holds a character CP949 has no code of its own for (a best-fit look-alike is not taken).
std::optional<std::string> Cp949FromUtf8(std::string_view utf8);

// The UTF-8 form of CP949 bytes.
std::string Utf8FromCp949(std::string_view cp949);

// The first of option, list, fixed that is present.
std::string ChooseText(const std::optional<std::string>& option,
                       const std::optional<std::string>& list, std::string_view fixed);

} // namespace quorvane
