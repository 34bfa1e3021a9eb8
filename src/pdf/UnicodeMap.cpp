/*
 * Builds a ToUnicode CMap that maps two-byte codes to themselves and puts it in place of the
 * stream a font already carries. The text is the same for every font, so it is made once and
 * reused.
 */
#include "pdf/UnicodeMap.h"

#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <cstdio>

namespace quorvane {

namespace {

// High bytes of the UTF-16 surrogates, which map to no character by themselves.
constexpr unsigned kFirstSurrogateHigh = 0xD8;
constexpr unsigned kLastSurrogateHigh = 0xDF;
constexpr unsigned kHighBytes = 0x100;
// A CMap block may hold at most this many ranges.
constexpr unsigned kRangesPerBlock = 100;

constexpr char kMapStart[] = "/CIDInit /ProcSet findresource begin\n"
                             "12 dict begin\n"
                             "begincmap\n"
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                             "def\n"
                             "/CMapName /Adobe-Identity-UCS def\n"
                             "/CMapType 2 def\n"
                             "1 begincodespacerange\n"
                             "<0000> <FFFF>\n"
                             "endcodespacerange\n";
constexpr char kMapEnd[] = "endcmap\n"
                           "CMapName currentdict /CMap defineresource pop\n"
                           "end\n"
                           "end\n";

// The entries of the encoding CMap's stream dictionary, which a ToUnicode stream does not have.
constexpr const char* kCMapEntries[] = {"Type", "CMapName", "CIDSystemInfo", "WMode"};

} // namespace

std::string IdentityUnicodeMap() {
    std::string ranges;
    unsigned count = 0;
    std::string map = kMapStart;
    // Closes the current block with its line count in front, which is why lines are gathered
    // separately first. The 248 ranges (256 high bytes less 8 surrogate ones) come out as blocks
    // of 100, 100 and 48. An empty block is skipped.
    auto flush = [&]() {
        if (count > 0) {
            map += std::to_string(count) + " beginbfrange\n" + ranges + "endbfrange\n";
        }
        ranges.clear();
        count = 0;
    };
    for (unsigned high = 0; high < kHighBytes; ++high) {
        if (high >= kFirstSurrogateHigh && high <= kLastSurrogateHigh) {
            continue;
        }
        char line[32];
        // High byte 4E gives "<4E00> <4EFF> <4E00>", so code 4E2D maps to U+4E2D. A line takes 22
        // bytes with its terminator.
        std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
        ranges += line;
        if (++count == kRangesPerBlock) {
            flush();
        }
    }
    flush();
    return map + kMapEnd;
}

bool RewriteUnicodeMap(HPDF_Font font) {
    if (font == nullptr) {
        return false;
    }
    HPDF_Dict map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
    if (map == nullptr || map->stream == nullptr) {
        return false;
    }
    // Writing appends to the stream, so the old data has to go first.
    HPDF_MemStream_FreeData(map->stream);
    for (const char* key : kCMapEntries) {
        HPDF_Dict_RemoveElement(map, key); // absent ones are fine
    }
    static const std::string identityMap = IdentityUnicodeMap();
    // A failed write also returns false; FinishFont then does not list the font as finished and
    // tries again when next called with it.
    return HPDF_Stream_WriteStr(map->stream, identityMap.c_str()) == HPDF_OK;
}

} // namespace quorvane
