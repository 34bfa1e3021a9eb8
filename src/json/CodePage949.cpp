#include "json/CodePage949.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace quorvane {

namespace {

// ICU's table of Windows code page 949 (Unified Hangul Code), as Windows converts it.
constexpr const char* kCp949ConverterName = "windows-949-2000";
// The code page's default character, which stands in for what it cannot represent.
constexpr char kDefaultChar = '?';
constexpr UChar kReplacementCharacter = 0xFFFD;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

// Writes one default character per UTF-16 code unit that cannot be converted, as Windows
// does: a character outside the BMP becomes "??", a lone surrogate "?".
void SubstitutePerCodeUnit(const void* /*context*/, UConverterFromUnicodeArgs* args,
                           const UChar* /*codeUnits*/, int32_t length, UChar32 /*codePoint*/,
                           UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) {
        return; // reset, close or clone: nothing to write
    }
    *error = U_ZERO_ERROR;
    for (int32_t i = 0; i < length && U_SUCCESS(*error); ++i) {
        ucnv_cbFromUWriteBytes(args, &kDefaultChar, 1, 0, error);
    }
}

ConverterHandle OpenCp949() {
    UErrorCode error = U_ZERO_ERROR;
    ConverterHandle converter(ucnv_open(kCp949ConverterName, &error));
    if (U_FAILURE(error) || !converter) {
        throw std::runtime_error("ICU converter windows-949-2000 is not available");
    }
    // WideCharToMultiByte without WC_NO_BEST_FIT_CHARS writes a look-alike where the code page's
    // table names one (e with acute accent as 'e'); ICU keeps those as fallback mappings, off
    // unless asked for. Decoding is not affected.
    ucnv_setFallback(converter.get(), true);
    ucnv_setFromUCallBack(converter.get(), SubstitutePerCodeUnit, nullptr, nullptr, nullptr,
                          &error);
    if (U_FAILURE(error)) {
        throw std::runtime_error("ICU converter windows-949-2000 refused its callback");
    }
    return converter;
}

// One converter per thread, opened on first use: converters are not thread-safe, and
// opening one for every short text would cost more than the conversion itself.
UConverter& Cp949Converter() {
    thread_local ConverterHandle converter = OpenCp949();
    ucnv_reset(converter.get());
    return *converter;
}

bool IsAscii(std::u16string_view text) {
    for (char16_t unit : text) {
        if (unit >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::u16string_view UpToFirstNul(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

} // namespace

std::u16string DecodeCp949(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    UConverter& converter = Cp949Converter();
    // Every CP949 byte yields at most one UTF-16 code unit.
    std::u16string text(bytes.size(), u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(&converter, text.data(), static_cast<int32_t>(text.size()),
                                   bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        // Not expected with this table; the preflighted length makes it harmless anyway.
        text.assign(static_cast<std::size_t>(length), u'\0');
        error = U_ZERO_ERROR;
        ucnv_reset(&converter);
        length = ucnv_toUChars(&converter, text.data(), length, bytes.data(),
                               static_cast<int32_t>(bytes.size()), &error);
    }
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string EncodeCp949(std::u16string_view text) {
    text = UpToFirstNul(text);
    if (text.empty()) {
        return {};
    }
    // Both code pages keep ASCII as it is; keys and most field texts are ASCII, and for short
    // texts the converter's set-up costs more than the conversion.
    if (IsAscii(text)) {
        return std::string(text.begin(), text.end());
    }
    UConverter& converter = Cp949Converter();
    // At most two bytes per code unit (a double-byte character or a "??" substitute pair).
    std::string bytes(text.size() * 2, '\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(&converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                     text.data(), static_cast<int32_t>(text.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        bytes.assign(static_cast<std::size_t>(length), '\0');
        error = U_ZERO_ERROR;
        ucnv_reset(&converter);
        length = ucnv_fromUChars(&converter, bytes.data(), length, text.data(),
                                 static_cast<int32_t>(text.size()), &error);
    }
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

std::u16string DecodeUtf8(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    if (IsAscii(bytes)) {
        return std::u16string(bytes.begin(), bytes.end());
    }
    // Every UTF-8 byte yields at most one UTF-16 code unit.
    std::u16string text(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), kReplacementCharacter, nullptr,
                         &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string EncodeUtf8(std::u16string_view text) {
    text = UpToFirstNul(text);
    if (text.empty()) {
        return {};
    }
    // At most three UTF-8 bytes per UTF-16 code unit.
    std::string bytes(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), kReplacementCharacter, nullptr, &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

} // namespace quorvane
