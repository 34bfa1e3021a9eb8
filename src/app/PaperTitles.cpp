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

std::string ChooseText(const std::optional<std::string>& option,
                       const std::optional<std::string>& list, std::string_view fixed) {
    if (option) {
        return *option;
    }
    if (list) {
        return *list;
    }
    return std::string(fixed);
}

} // namespace quorvane
