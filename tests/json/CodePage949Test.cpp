#include "json/CodePage949.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

struct RoundTripCase {
    const char* name;
    std::u16string text;
    std::string cp949;
};

// Byte values from the Windows code page 949 table.
TEST(CodePage949, ConvertsBothWaysLikeTheWindowsTable) {
    const std::vector<RoundTripCase> cases = {
        {"empty", u"", ""},
        {"ASCII", u"exam_list 305 obj", "exam_list 305 obj"},
        {"Hangul (KS X 1001)", u"피타고라스", "\xC7\xC7\xC5\xB8\xB0\xED\xB6\xF3\xBD\xBA"},
        {"Hangul of the UHC extension", u"똠방각하", "\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF"},
        {"first UHC extension syllable", u"\uAC02", "\x81\x41"},
        {"Hanja", u"中", "\xF1\xE9"},
        {"euro sign", u"\u20AC", "\xA2\xE6"},
        {"mixed", u"1번 문제 (d2)", "1\xB9\xF8 \xB9\xAE\xC1\xA6 (d2)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EncodeCp949(row.text), row.cp949);
        EXPECT_EQ(DecodeCp949(row.cp949), row.text);
    }
}

TEST(CodePage949, EncodingStopsAtTheFirstNul) {
    const std::u16string text(u"가\0나", 3);
    EXPECT_EQ(EncodeCp949(text), "\xB0\xA1");
    EXPECT_EQ(EncodeCp949(std::u16string(u"\0abc", 4)), "");
}

TEST(CodePage949, DecodingKeepsNulBytes) {
    const std::string bytes("a\0\xB0\xA1", 4);
    EXPECT_EQ(DecodeCp949(bytes), std::u16string(u"a\0가", 3));
}

struct SubstituteCase {
    const char* name;
    std::u16string text;
    std::string cp949;
};

// The code page's default character '?' stands in for each code unit it cannot represent.
TEST(CodePage949, UnrepresentableCodeUnitsBecomeQuestionMarks) {
    const std::u16string loneHigh(1, static_cast<char16_t>(0xD83D));
    const std::u16string loneLow(1, static_cast<char16_t>(0xDE00));
    const std::vector<SubstituteCase> cases = {
        {"Thai letter", u"aกb", "a?b"},
        {"no-break space", u"\u00A0", "?"},
        {"character outside the BMP", u"x\U0001F600y", "x??y"},
        {"lone high surrogate in the middle", u"a" + loneHigh + u"b", "a?b"},
        {"lone high surrogate at the end", u"a" + loneHigh, "a?"},
        {"lone low surrogate", loneLow + u"가", "?\xB0\xA1"},
        {"reversed pair", loneLow + loneHigh, "??"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EncodeCp949(row.text), row.cp949);
    }
}

// Without WC_NO_BEST_FIT_CHARS, Windows encodes a character that has no code of its own with the
// code of a look-alike where its table names one; only characters without either become '?'.
// These are one-way: the bytes decode to the look-alike, not to the original.
TEST(CodePage949, BestFitCharactersTakeTheirLookAlikes) {
    const std::vector<SubstituteCase> cases = {
        {"accented small letter", u"caf\u00E9", "cafe"},
        {"accented capitals", u"\u00C0\u00C7\u00D1\u00DC", "ACNU"},
        {"broken bar", u"\u00A6", "|"},
        {"won sign", u"\u20A9", "\\"},
        {"cent sign to fullwidth cent", u"\u00A2", "\xA1\xCB"},
        {"copyright sign to circled small c", u"\u00A9", "\xA8\xCF"},
        {"capital D with stroke to small", u"\u0110", "\xA9\xA2"},
        {"circled capital A to circled small a", u"\u24B6", "\xA8\xCD"},
        {"conjoining jamo to compatibility jamo", u"\u1100\u1161", "\xA4\xA1\xA4\xBF"},
        {"halfwidth hangul filler", u"\uFFA0", "\xA4\xD4"},
        {"compatibility ideograph", u"\uFA0C", "\xE8\xB4"},
        {"jungseong filler has none", u"\u1160", "?"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EncodeCp949(row.text), row.cp949);
    }
    // Decoding gives the look-alike back, as Windows does.
    EXPECT_EQ(DecodeCp949("\xA8\xCF"), u"\u24D2");
}

TEST(CodePage949, ConverterStateDoesNotLeakBetweenCalls) {
    // A lone high surrogate at the end must not pair with the start of the next text.
    const std::u16string loneHigh(1, static_cast<char16_t>(0xD83D));
    const std::u16string loneLow(1, static_cast<char16_t>(0xDE00));
    EXPECT_EQ(EncodeCp949(loneHigh), "?");
    EXPECT_EQ(EncodeCp949(loneLow), "?");
    // Half of a double-byte character at the end of one text must not join the next.
    EXPECT_NE(DecodeCp949("\xB0"), u"가");
    EXPECT_NE(DecodeCp949("\xA1"), u"가");
    EXPECT_EQ(DecodeCp949("\xB0\xA1"), u"가");
}

TEST(Utf8, ConvertsKeysAndFileNames) {
    EXPECT_EQ(DecodeUtf8("exam_list"), u"exam_list");
    EXPECT_EQ(DecodeUtf8("\xEC\x9D\xB4\xEB\xA6\x84"), u"이름");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              u"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8(""), u"");
    EXPECT_EQ(EncodeUtf8(u"이름"), "\xEC\x9D\xB4\xEB\xA6\x84");
    EXPECT_EQ(EncodeUtf8(std::u16string(u"ab\0c", 4)), "ab");
    EXPECT_EQ(EncodeUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
} // namespace quorvane
