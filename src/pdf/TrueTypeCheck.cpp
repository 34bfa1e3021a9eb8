/*
 * Vets a TrueType font by reading its big-endian fields straight from the raw bytes. The file form
 * loads the whole file into memory and hands it to the bytes form, which checks the table
 * directory, then where the tables lie, then their lengths, then the counts that must agree. The
 * order matters: the field readers check no bounds, so each step relies on those before it. The
 * first failure ends the check with one line in why.
 */
#include "pdf/TrueTypeCheck.h"

#include "fs/RegularFile.h"

#include <array>
#include <optional>

namespace quorvane {

namespace {

// The offset table: sfnt version (4 bytes), table count (2), search fields (6).
constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kTableCountAt = 4;
// A directory entry: tag, checksum, offset, length, 4 bytes each.
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kTagSize = 4;
constexpr std::size_t kEntryOffsetAt = 8;
constexpr std::size_t kEntryLengthAt = 12;

constexpr std::uint32_t kTrueTypeOutlines = 0x00010000;
constexpr std::uint32_t kAppleTrueType = 0x74727565; // "true"

// The tables the library parses when it loads a font to embed: each must be present.
constexpr std::array<std::string_view, 9> kRequiredTables = {"cmap", "glyf", "head", "hhea", "hmtx",
                                                             "loca", "maxp", "name", "OS/2"};
// Tables the library copies into the embedded subset when the font has them.
constexpr std::array<std::string_view, 4> kCopiedTables = {"cvt ", "fpgm", "post", "prep"};

// Fields the library reads, as offsets into their table, and the table lengths they need.
constexpr std::size_t kHeadUnitsPerEmAt = 18;
constexpr std::size_t kHeadLocaFormatAt = 50;
constexpr std::size_t kHeadMinLength = 54;
constexpr std::size_t kMaxpGlyphCountAt = 4;
// Ends just after the two-byte glyph count at 4, as the hhea minimum of 36 ends just after its
// metric count at 34.
constexpr std::size_t kMaxpMinLength = 6;
constexpr std::size_t kHheaMetricCountAt = 34;
constexpr std::size_t kHheaMinLength = 36;
// hmtx: a long metric (advance and side bearing) per metric, a side bearing per other glyph.
constexpr std::size_t kLongMetricSize = 4;
constexpr std::size_t kSideBearingSize = 2;
// loca format 0 holds offsets / 2 in 16 bits, format 1 offsets in 32 bits.
constexpr std::int16_t kShortLoca = 0;
constexpr std::int16_t kLongLoca = 1;
constexpr std::size_t kShortLocaScale = 2;

// The caller must have made sure that at + 4 bytes exist. Going through unsigned char keeps a byte
// of 0x80 or more from being sign-extended over the higher ones.
std::uint32_t Be32(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint16_t Be16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

// One table's bytes, found through the directory as the library finds it: the first entry
// with the tag.
struct Table {
    // Tells an absent table from one that is there with length 0, since both have empty bytes.
    bool present = false;
    std::string_view bytes;
};

// Holds a view, so the font's bytes must outlive it and every Table it returns. The count must
// already be known to fit the file, because Find reads the entries without checking.
class Directory {
public:
    Directory(std::string_view font, std::size_t count) : font(font), count(count) {}

    // The table, or why it cannot be used: absent, or running past the end of the file.
    std::optional<Table> Find(std::string_view tag, std::string& why) const {
        for (std::size_t entry = 0; entry < count; ++entry) {
            const std::size_t at = kOffsetTableSize + entry * kDirectoryEntrySize;
            if (font.substr(at, kTagSize) != tag) {
                continue;
            }
            const std::uint64_t offset = Be32(font, at + kEntryOffsetAt);
            const std::uint64_t length = Be32(font, at + kEntryLengthAt);
            // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 with length
            // 0x20 gives 0x100000010 and is refused, where 32 bits would give 0x10 and pass.
            if (offset + length > font.size()) {
                why = "its table " + std::string(tag) + " runs past the end of the file";
                return std::nullopt;
            }
            return Table{true, font.substr(static_cast<std::size_t>(offset),
                                           static_cast<std::size_t>(length))};
        }
        // An absent table is not an error here: the result holds a Table with present false and
        // why is left alone, so the caller decides whether the table was needed.
        return Table{};
    }

private:
    std::string_view font;
    std::size_t count;
};

std::string TooShort(std::string_view tag) {
    return "its table " + std::string(tag) + " is too short";
}

// hmtx and loca against the glyph count; glyf holds what loca points at.
bool CheckGlyphTables(const Table& head, std::uint16_t glyphs, std::uint16_t metrics,
                      const Table& hmtx, const Table& loca, const Table& glyf, std::string& why) {
    // Needs metrics <= glyphs, which CheckTrueTypeBytes has established; a negative difference
    // would turn into a huge length. With 100 glyphs and 3 metrics, hmtx must hold 3 * 4 + 97 * 2
    // = 206 bytes.
    const std::uint64_t metricsLength =
        std::uint64_t{metrics} * kLongMetricSize +
        static_cast<std::uint64_t>(glyphs - metrics) * kSideBearingSize;
    if (hmtx.bytes.size() < metricsLength) {
        why = "its table hmtx is too short for its " + std::to_string(glyphs) + " glyphs";
        return false;
    }
    const auto format = static_cast<std::int16_t>(Be16(head.bytes, kHeadLocaFormatAt));
    if (format != kShortLoca && format != kLongLoca) {
        why = "its head table gives the unknown loca format " + std::to_string(format);
        return false;
    }
    const std::size_t entrySize = format == kShortLoca ? 2 : 4;
    // loca has one entry more than there are glyphs, because a glyph's outline ends where the next
    // entry begins. 100 glyphs in the short format need 101 * 2 = 202 bytes.
    if (loca.bytes.size() < (std::size_t{glyphs} + 1) * entrySize) {
        why = "its table loca is too short for its " + std::to_string(glyphs) + " glyphs";
        return false;
    }
    std::uint64_t previous = 0;
    for (std::size_t glyph = 0; glyph <= glyphs; ++glyph) {
        const std::uint64_t offset =
            format == kShortLoca
                ? std::uint64_t{Be16(loca.bytes, glyph * entrySize)} * kShortLocaScale
                : std::uint64_t{Be32(loca.bytes, glyph * entrySize)};
        // Equal neighbours are accepted, as they mark a glyph without an outline, and so is an
        // offset equal to glyf's size, where the last outline ends. A short entry of 0x0100 stands
        // for byte 512.
        if (offset < previous || offset > glyf.bytes.size()) {
            why = "its table loca does not match its table glyf (glyph " + std::to_string(glyph) +
                  ")";
            return false;
        }
        previous = offset;
    }
    return true;
}

} // namespace

bool CheckTrueTypeBytes(std::string_view bytes, std::string& why) {
    if (bytes.size() < kOffsetTableSize) {
        why = "too short for a TrueType font";
        return false;
    }
    const std::uint32_t version = Be32(bytes, 0);
    if (version != kTrueTypeOutlines && version != kAppleTrueType) {
        why = "not a TrueType font (a collection or CFF outlines are not taken)";
        return false;
    }
    const std::size_t tableCount = Be16(bytes, kTableCountAt);
    // Must pass before Directory is used. 10 tables need 12 + 10 * 16 = 172 bytes.
    if (kOffsetTableSize + tableCount * kDirectoryEntrySize > bytes.size()) {
        why = "its table directory runs past the end of the file";
        return false;
    }
    const Directory directory(bytes, tableCount);
    std::array<Table, kRequiredTables.size()> required;
    for (std::size_t i = 0; i < kRequiredTables.size(); ++i) {
        const std::optional<Table> table = directory.Find(kRequiredTables[i], why);
        if (!table) {
            return false;
        }
        if (!table->present) {
            why = "it has no table " + std::string(kRequiredTables[i]);
            return false;
        }
        required[i] = *table;
    }
    // Absence is accepted for these; only an entry that runs past the end of the file fails.
    for (const std::string_view tag : kCopiedTables) {
        if (!directory.Find(tag, why)) {
            return false;
        }
    }
    // The names bind by position, so they must stay in the order of kRequiredTables; a table added
    // there needs a name here too.
    const auto& [cmap, glyf, head, hhea, hmtx, loca, maxp, name, os2] = required;
    // The three length checks come before the fixed-offset reads below, which would otherwise run
    // past a short table.
    if (head.bytes.size() < kHeadMinLength) {
        why = TooShort("head");
        return false;
    }
    if (maxp.bytes.size() < kMaxpMinLength) {
        why = TooShort("maxp");
        return false;
    }
    if (hhea.bytes.size() < kHheaMinLength) {
        why = TooShort("hhea");
        return false;
    }
    if (Be16(head.bytes, kHeadUnitsPerEmAt) == 0) {
        why = "its head table gives 0 units per em";
        return false;
    }
    const std::uint16_t glyphs = Be16(maxp.bytes, kMaxpGlyphCountAt);
    if (glyphs == 0) {
        why = "its maxp table gives no glyphs";
        return false;
    }
    const std::uint16_t metrics = Be16(hhea.bytes, kHheaMetricCountAt);
    // Also keeps the subtraction in CheckGlyphTables from going negative.
    if (metrics > glyphs) {
        why = "its hhea table gives " + std::to_string(metrics) + " horizontal metrics for " +
              std::to_string(glyphs) + " glyphs";
        return false;
    }
    return CheckGlyphTables(head, glyphs, metrics, hmtx, loca, glyf, why);
}

bool CheckTrueTypeFile(const std::string& path, std::string& why) {
    return CheckTrueTypeFile(RegularFile(path), why);
}

bool CheckTrueTypeFile(const RegularFile& file, std::string& why) {
    // Both refusals return before the file's size or content is asked for.
    switch (file.GetState()) {
    case RegularFile::State::OpenFailed:
        why = "cannot read it";
        return false;
    case RegularFile::State::NotRegular:
        why = "it is not a regular file";
        return false;
    case RegularFile::State::Open:
        break;
    }
    // Tested before the buffer is allocated, so the size a file claims cannot demand more than 64
    // MiB of memory.
    if (file.Identity().size > kMaxFontFileBytes) {
        why = "it is larger than any font taken (" + std::to_string(kMaxFontFileBytes >> 20) +
              " MiB)";
        return false;
    }
    // The views made during the check point into this buffer, which lives until the result is
    // returned.
    std::string bytes(static_cast<std::size_t>(file.Identity().size), '\0');
    if (!file.ReadAll(bytes.data())) {
        why = "cannot read it";
        return false;
    }
    return CheckTrueTypeBytes(bytes, why);
}

} // namespace quorvane
