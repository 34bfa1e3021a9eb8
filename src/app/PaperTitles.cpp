/*
 * Converts title and subtitle text between UTF-8 and CP949 by way of UTF-16, and words the
 * refusals and warnings about it. An option's text passes the round-trip check first and the
 * length check second, so the length is measured on bytes that convert back unchanged.
 */
#include "app/PaperTitles.h"

#include "json/CodePage949.h"

namespace quorvane {

std::optional<std::string> Cp949FromUtf8(std::string_view utf8) {
    const std::u16string wide = DecodeUtf8(utf8);
    // Invalid UTF-8 decodes to replacement characters (or nothing) and does not come back.
    if (EncodeUtf8(wide) != utf8 || wide.find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    std::string bytes = EncodeCp949(wide);
    if (DecodeCp949(bytes) != wide) {
        return std::nullopt;
    }
    return bytes;
}

std::string Utf8FromCp949(std::string_view cp949) {
    return EncodeUtf8(DecodeCp949(cp949));
}

std::string TitleOptionRefusal(std::string_view what, std::string_view utf8,
                               std::optional<std::string>& cp949) {
    cp949 = Cp949FromUtf8(utf8);
    if (!cp949) {
        return "the " + std::string(what) + " cannot be written in CP949 (the PDF's Korean text)";
    }
    std::string refusal = TitleLengthRefusal(what, "the", *cp949);
    if (!refusal.empty()) {
        // Leaves cp949 empty whenever a reason is returned, so the two results never disagree.
        cp949.reset();
    }
    return refusal;
}

std::string TitleLengthRefusal(std::string_view what, std::string_view where,
                               std::string_view cp949) {
    // Measured as UTF-8, where a Hangul syllable takes three bytes against two in CP949: 21845
    // syllables make exactly 65535 bytes and pass, one more is refused.
    const std::size_t bytes = Utf8FromCp949(cp949).size();
    if (bytes <= kMaxTitleBytes) {
        return {};
    }
    return std::string(where) + " " + std::string(what) + " is too long to draw (" +
           std::to_string(bytes) + " bytes as UTF-8; at most " + std::to_string(kMaxTitleBytes) +
           ")";
}

std::string LossyListTextWarning(std::string_view member) {
    return "warning: exam list, " + std::string(member) +
           ": it holds characters CP949 has no code for; they are printed as \"?\"";
}

std::string ChooseText(const std::optional<std::string>& option,
                       const std::optional<std::string>& list, std::string_view fixed) {
    // Only presence counts: an option given as empty text still wins over the list.
    if (option) {
        return *option;
    }
    if (list) {
        return *list;
    }
    return std::string(fixed);
}

} // namespace quorvane
