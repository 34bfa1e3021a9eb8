#include "pdf/TrueTypeCheck.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

namespace quorvane {

namespace {

// The offset table: sfnt version (4 bytes), table count (2), search fields (6).
constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kTableCountAt = 4;
// A directory entry: tag, checksum, offset, length, 4 bytes each.
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kEntryOffsetAt = 8;
constexpr std::size_t kEntryLengthAt = 12;

constexpr std::uint32_t kTrueTypeOutlines = 0x00010000;
constexpr std::uint32_t kAppleTrueType = 0x74727565; // "true"

// The tables the library parses when it loads a font to embed.
constexpr std::array<std::string_view, 9> kRequiredTables = {"cmap", "glyf", "head", "hhea", "hmtx",
                                                             "loca", "maxp", "name", "OS/2"};

std::uint32_t Be32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 3]);
}

std::uint16_t Be16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

bool ReadAt(std::ifstream& file, std::size_t at, std::size_t size,
            std::vector<unsigned char>& bytes) {
    bytes.resize(size);
    file.seekg(static_cast<std::streamoff>(at));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return file.good();
}

} // namespace

bool CheckTrueTypeFile(const std::string& path, std::string& why) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        why = "cannot read it";
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(file.tellg());
    std::vector<unsigned char> header;
    if (fileSize < kOffsetTableSize || !ReadAt(file, 0, kOffsetTableSize, header)) {
        why = "too short for a TrueType font";
        return false;
    }
    const std::uint32_t version = Be32(header, 0);
    if (version != kTrueTypeOutlines && version != kAppleTrueType) {
        why = "not a TrueType font (a collection or CFF outlines are not taken)";
        return false;
    }
    const std::size_t tableCount = Be16(header, kTableCountAt);
    std::vector<unsigned char> directory;
    const std::size_t directorySize = tableCount * kDirectoryEntrySize;
    if (kOffsetTableSize + directorySize > fileSize ||
        !ReadAt(file, kOffsetTableSize, directorySize, directory)) {
        why = "its table directory runs past the end of the file";
        return false;
    }
    for (const std::string_view tag : kRequiredTables) {
        bool found = false;
        for (std::size_t entry = 0; entry < tableCount && !found; ++entry) {
            const std::size_t at = entry * kDirectoryEntrySize;
            if (std::string_view(reinterpret_cast<const char*>(&directory[at]), tag.size()) !=
                tag) {
                continue;
            }
            const std::uint64_t end =
                static_cast<std::uint64_t>(Be32(directory, at + kEntryOffsetAt)) +
                Be32(directory, at + kEntryLengthAt);
            if (end > fileSize) {
                why = "its table " + std::string(tag) + " runs past the end of the file";
                return false;
            }
            found = true;
        }
        if (!found) {
            why = "it has no table " + std::string(tag);
            return false;
        }
    }
    return true;
}

} // namespace quorvane
