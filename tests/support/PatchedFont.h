#pragma once

// Copies of an installed TrueType font with one field or table changed, for the font check.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::testing {

inline constexpr char kNanumGothicBold[] = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
inline constexpr char kNanumGothicCodingBold[] =
    "/usr/share/fonts/truetype/nanum/NanumGothicCodingBold.ttf";

inline std::string ReadFontBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::uint32_t FontBe32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

inline void PutBe16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

inline void PutBe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// One table directory entry of a font: where it stands in the directory, and its table.
struct FontTable {
    std::size_t entry = 0; // offset of the directory entry in the file
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

inline std::size_t FontTableCount(std::string_view font) {
    return static_cast<std::size_t>(static_cast<unsigned char>(font[4]) << 8 |
                                    static_cast<unsigned char>(font[5]));
}

inline FontTable FontTableAt(std::string_view font, std::size_t index) {
    const std::size_t entry = 12 + index * 16;
    return {entry, FontBe32(font, entry + 8), FontBe32(font, entry + 12)};
}

inline std::optional<FontTable> FindFontTable(std::string_view font, std::string_view tag) {
    for (std::size_t i = 0; i < FontTableCount(font); ++i) {
        if (font.substr(12 + i * 16, 4) == tag) {
            return FontTableAt(font, i);
        }
    }
    return std::nullopt;
}

// The font with the 16-bit field at `at` in table `tag` set to value.
inline std::string WithField16(std::string font, std::string_view tag, std::size_t at,
                               std::uint16_t value) {
    PutBe16(font, FindFontTable(font, tag)->offset + at, value);
    return font;
}

// Where the table that ends last ends.
inline std::size_t EndOfLastTable(std::string_view font) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < FontTableCount(font); ++i) {
        const FontTable table = FontTableAt(font, i);
        end = std::max<std::size_t>(end, std::size_t{table.offset} + table.length);
    }
    return end;
}

inline void WriteFontFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace quorvane::testing
