#pragma once

// The title and subtitle a paper prints: from the request, else the exam list, else the fixed
// texts, in CP949 as the PDF's Korean fonts take them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The CP949 bytes of UTF-8 text, or nullopt when the text is not valid UTF-8, holds a NUL or
// holds a character CP949 has no code of its own for (a best-fit look-alike is not taken).
std::optional<std::string> Cp949FromUtf8(std::string_view utf8);

// The UTF-8 form of CP949 bytes.
std::string Utf8FromCp949(std::string_view cp949);

// The longest text the PDF library draws, in bytes of the encoding it is drawn in. A paper
// with embedded fonts draws its texts in UTF-8, the longest form a CP949 text takes.
inline constexpr std::size_t kMaxTitleBytes = 65535;

// Why the title or subtitle (what: "title" or "subtitle") given as UTF-8 on the command line
// cannot be printed: not CP949, or too long to draw; empty when it can, with cp949 then set to
// its CP949 bytes.
std::string TitleOptionRefusal(std::string_view what, std::string_view utf8,
                               std::optional<std::string>& cp949);

// Why the CP949 text (what: "title" or "subtitle", from where: e.g. "the exam list's") is too
// long to draw: its UTF-8 form holds more than kMaxTitleBytes bytes. Empty when it is not.
std::string TitleLengthRefusal(std::string_view what, std::string_view where,
                               std::string_view cp949);

// The warning for the exam list's "title" or "subtitle" (member) that holds characters CP949
// has no code for, which the paper prints as "?".
std::string LossyListTextWarning(std::string_view member);

// The first of option, list, fixed that is present.
std::string ChooseText(const std::optional<std::string>& option,
                       const std::optional<std::string>& list, std::string_view fixed);

} // namespace quorvane
