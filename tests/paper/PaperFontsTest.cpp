/*
 * Checks how the paper's two fonts are found, checked and embedded, and what happens when that
 * fails. The path runs from a lookup, through fontconfig or in a given folder, to a check of the
 * TrueType bytes, then to a trial load and the embedding itself. Bad input is made by changing
 * single fields of installed Nanum fonts, so these fonts must be present on the machine. Failures
 * are matched by parts of the reason text, so a reworded message breaks tests here. The fontconfig
 * variable is shared by the whole process, which is why a scoped object sets and restores it.
 */
#include "PaperFixture.h"
#include "support/PaperTools.h"
#include "support/PatchedFont.h"

#include "pdf/FontLocator.h"
#include "pdf/PaperFonts.h"
#include "pdf/TrueTypeCheck.h"
#include "pdf/UnicodeMap.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

// The size test comes first because the subtraction in compare would wrap round for a text shorter
// than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Sets FONTCONFIG_FILE for the test's life and restores what was there.
class FontConfigFile {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes.
    explicit FontConfigFile(const std::string& path) {
        if (const char* old = std::getenv(kVariable)) {
            previous = old;
        }
        setenv(kVariable, path.c_str(), 1);
    }
    ~FontConfigFile() {
        // A variable that was unset is removed again rather than set to an empty value, since the
        // two are different states for whoever reads it next.
        if (previous) {
            setenv(kVariable, previous->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }
    // A copy would restore the variable a second time, at a moment when another value may be in
    // force.
    FontConfigFile(const FontConfigFile&) = delete;
    FontConfigFile& operator=(const FontConfigFile&) = delete;

private:
    static constexpr char kVariable[] = "FONTCONFIG_FILE";
    // nullopt means the variable was not set at all; an empty string means it was set to nothing.
    std::optional<std::string> previous;
};

// A fontconfig configuration with no font folders; its cache stays in folder.
std::string WriteEmptyFontConfig(const PaperTempFolder& folder) {
    const std::string path = folder.Path("empty-fonts.conf");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the path is handed to anyone.
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>"
                        << folder.Path("fc-cache") << "</cachedir>\n</fontconfig>\n";
    return path;
}

// Fontconfig's own matching answers with the nearest font when there is no exact one, so the last
// two rows make sure that no such substitute comes back. NanumGothic is also the beginning of
// NanumGothicCoding, which catches a comparison by prefix.
TEST(FontLocatorTest, FindsExactlyTheFamilyAndStyleAskedFor) {
    struct Row {
        std::string family;
        std::string style;
        std::optional<std::string> fileName; // nullopt: nothing may be found
    };
    for (const Row& row : {
             Row{"NanumGothic", "Bold", "NanumGothicBold.ttf"},
             Row{"NanumGothic", "Regular", "NanumGothic.ttf"},
             Row{"NanumGothicCoding", "Bold", "NanumGothicCodingBold.ttf"},
             Row{"NanumGothic", "Heavy Italic", std::nullopt},
             Row{"No Such Family Anywhere", "Bold", std::nullopt},
         }) {
        SCOPED_TRACE(row.family + " " + row.style);
        const std::optional<std::string> path = FindTrueTypeFont(row.family, row.style);
        // Must be an ASSERT: once both sides agree, the test of path below also covers the
        // dereference of row.fileName.
        ASSERT_EQ(path.has_value(), row.fileName.has_value()) << path.value_or("");
        if (path) {
            // The slash makes the whole file name count; without it, a file whose name merely ends
            // in the expected one would pass.
            EXPECT_TRUE(EndsWith(*path, "/" + *row.fileName)) << *path;
            EXPECT_TRUE(std::filesystem::is_regular_file(*path));
        }
    }
}

TEST(FontLocatorTest, EmptyConfigurationHasNoFonts) {
    PaperTempFolder folder;
    // Declared after folder, so it is destroyed first and the variable stops pointing into the
    // folder before the folder object goes.
    FontConfigFile config(WriteEmptyFontConfig(folder));
    EXPECT_EQ(FindTrueTypeFont("NanumGothic", "Bold"), std::nullopt);
}

TEST(PaperFontsTest, FontsComeFromFontconfigOrFromTheFolderGiven) {
    const PaperFontFiles installed = FindPaperFonts("");
    // The rows below link to these two paths, so nothing after this makes sense when the installed
    // fonts were not found.
    ASSERT_EQ(installed.problem, "");
    EXPECT_TRUE(EndsWith(installed.titleFont, "/NanumGothicBold.ttf"));
    EXPECT_TRUE(EndsWith(installed.markFont, "/NanumGothicCodingBold.ttf"));

    PaperTempFolder folder;
    struct Row {
        std::string name;
        bool withTitle;
        bool withMark;
        std::string problemNames; // empty: both found in the folder
    };
    // With both files absent only the title font is expected in the problem, so that row also
    // fixes which font is reported first.
    for (const Row& row :
         {Row{"both files", true, true, ""}, Row{"no title font", false, true, "NanumGothic Bold"},
          Row{"no mark font", true, false, "NanumGothicCoding Bold"},
          Row{"empty folder", false, false, "NanumGothic Bold"}}) {
        SCOPED_TRACE(row.name);
        // Each row gets a folder of its own, so links made for one row cannot be found by the
        // next.
        const std::string fontFolder = folder.Path(row.name);
        std::filesystem::create_directories(fontFolder);
        if (row.withTitle) {
            // A link is enough to stand for a font file. The paths expected below are those of the
            // links, so a lookup that resolved them to the installed files would fail.
            std::filesystem::create_symlink(installed.titleFont,
                                            fontFolder + "/NanumGothicBold.ttf");
        }
        if (row.withMark) {
            std::filesystem::create_symlink(installed.markFont,
                                            fontFolder + "/NanumGothicCodingBold.ttf");
        }
        const PaperFontFiles files = FindPaperFonts(fontFolder);
        if (row.problemNames.empty()) {
            EXPECT_EQ(files.problem, "");
            EXPECT_EQ(files.titleFont, fontFolder + "/NanumGothicBold.ttf");
            EXPECT_EQ(files.markFont, fontFolder + "/NanumGothicCodingBold.ttf");
        } else {
            // The colon after the style closes the name, so the message must give exactly this
            // family and style and then go on to a reason.
            EXPECT_NE(files.problem.find("cannot find the font " + row.problemNames + ":"),
                      std::string::npos)
                << files.problem;
            EXPECT_NE(files.problem.find(fontFolder), std::string::npos) << files.problem;
        }
    }
}

TEST(PaperFontsTest, TextsAreConvertedOnlyForEmbeddedFonts) {
    // The literal is split before the 4 because a hex escape takes every hex digit that follows:
    // \xCA4 would be read as one value too large for a char.
    const std::string title = "\xC3\xCA"
                              "4 \xA1\xDA\xA1\xD9"; // "초4 ★☆" in CP949
    // Nothing has been embedded here, so the text must come back byte for byte in CP949, the form
    // that goes with the KSC-EUC-H encoding below.
    const PaperFonts cidFonts;
    EXPECT_EQ(cidFonts.Text(title), title);
    EXPECT_STREQ(cidFonts.FontName(PaperFontRole::Title), "Dotum,Bold");
    EXPECT_STREQ(cidFonts.FontName(PaperFontRole::Mark), "DotumChe,Bold");
    EXPECT_STREQ(cidFonts.FontName(PaperFontRole::PageNumber), "Helvetica");
    EXPECT_STREQ(cidFonts.Encoding(PaperFontRole::Title), "KSC-EUC-H");
    EXPECT_STREQ(cidFonts.Encoding(PaperFontRole::Mark), "KSC-EUC-H");
    // Compared with EXPECT_EQ because it is the pointer itself that must be null; the page
    // number's font has no encoding name.
    EXPECT_EQ(cidFonts.Encoding(PaperFontRole::PageNumber), nullptr);

    // No error handler is passed to the library here; Embed gets a separate error log below.
    DocumentHandle document(HPDF_New(nullptr, nullptr));
    ASSERT_TRUE(document);
    LibraryErrorLog errors;
    PaperFonts embedded;
    std::string problem;
    ASSERT_TRUE(embedded.Embed(document.get(), FindPaperFonts(""), errors, problem)) << problem;
    // The same text in UTF-8: the two CP949 bytes C3 CA become the three bytes EC B4 88 (U+CD08),
    // and each star also grows from two bytes to three. The 4 is split off for the same reason as
    // above.
    EXPECT_EQ(embedded.Text(title), "\xEC\xB4\x88"
                                    "4 \xE2\x98\x85\xE2\x98\x86");
    for (const PaperFontRole role :
         {PaperFontRole::Title, PaperFontRole::Mark, PaperFontRole::PageNumber}) {
        EXPECT_STREQ(embedded.Encoding(role), "UTF-8");
    }
    // Page numbers have no font file of their own once fonts are embedded; they share the title's.
    EXPECT_STREQ(embedded.FontName(PaperFontRole::PageNumber),
                 embedded.FontName(PaperFontRole::Title));
    // Searched for rather than compared whole, so characters around the font's name do not matter.
    EXPECT_NE(std::string(embedded.FontName(PaperFontRole::Title)).find("NanumGothicBold"),
              std::string::npos);
    EXPECT_NE(std::string(embedded.FontName(PaperFontRole::Mark)).find("NanumGothicCoding"),
              std::string::npos);
}

TEST(TrueTypeCheckTest, OnlyFilesTheLibraryCanParseAreTaken) {
    PaperTempFolder folder;
    const std::string font = "/usr/share/fonts/truetype/nanum/NanumGothicCodingBold.ttf";
    std::ifstream in(font, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function. A file
    // that cannot be opened gives an empty string, which the next line catches.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The longest cut below takes 4096 bytes, so the font must be longer than that for the cut to
    // remove anything.
    ASSERT_GT(bytes.size(), 4096u);
    // A directory of one entry: the offset table, then "cmap" at offset 0 of length 4.
    const std::string oneTable = std::string("\x00\x01\x00\x00\x00\x01", 6) + std::string(6, '\0') +
                                 "cmap" + std::string(4, '\0') +
                                 std::string("\x00\x00\x00\x00\x00\x00\x00\x04", 8);
    struct Row {
        std::string name;
        std::string content;
        std::string why; // empty: taken
    };
    // Each row spoils one more stage of the check, from the length through the signature and the
    // directory to the tables themselves. A directory is 12 bytes and then 16 per table, so the
    // second entry ends at byte 44 and a cut at 40 falls inside it. The one-table file is 28
    // bytes, complete as a directory, and fails only for what it lacks.
    for (const Row& row : {
             Row{"the installed font", bytes, ""},
             Row{"empty file", "", "too short for a TrueType font"},
             Row{"text", "not a font, but long enough", "not a TrueType font"},
             Row{"collection", "ttcf" + bytes.substr(4), "not a TrueType font"},
             Row{"CFF outlines", "OTTO" + bytes.substr(4), "not a TrueType font"},
             Row{"directory cut short", bytes.substr(0, 40), "table directory runs past"},
             Row{"tables cut off", bytes.substr(0, 4096), "runs past the end of the file"},
             Row{"tables missing", oneTable, "it has no table glyf"},
         }) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("font.ttf");
        // Every row reuses the same path, so the old bytes are dropped first. The temporary stream
        // closes the file before the check reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.content;
        std::string why;
        // The result and the reason are tied together: a row with no expected reason must be
        // accepted, any other refused.
        EXPECT_EQ(CheckTrueTypeFile(path, why), row.why.empty());
        if (!row.why.empty()) {
            EXPECT_NE(why.find(row.why), std::string::npos) << why;
        }
    }
    std::string why;
    EXPECT_FALSE(CheckTrueTypeFile(folder.Path("missing.ttf"), why));
    EXPECT_EQ(why, "cannot read it");
}

// Each row changes one or two fields in an otherwise sound font and checks the bytes in memory,
// without a file. The rows sit on both sides of a limit where there is one, such as 0 and 1 units
// per em.
TEST(TrueTypeCheckTest, FieldsTheLibraryTrustsMustAgree) {
    using testing::WithField16;
    const std::string font = testing::ReadFontBytes(testing::kNanumGothicBold);
    ASSERT_GT(font.size(), 4096u);
    const std::optional<testing::FontTable> maxp = testing::FindFontTable(font, "maxp");
    const std::optional<testing::FontTable> loca = testing::FindFontTable(font, "loca");
    const std::optional<testing::FontTable> glyf = testing::FindFontTable(font, "glyf");
    const std::optional<testing::FontTable> post = testing::FindFontTable(font, "post");
    // The offsets of all four tables are dereferenced below, so a missing one has to end the test
    // here.
    ASSERT_TRUE(maxp && loca && glyf && post);
    // The glyph count is a big-endian 16-bit field at byte 4 of maxp. The casts to unsigned char
    // matter because a plain char of 0x80 or more may be negative and would spoil the other byte.
    const auto glyphs =
        static_cast<std::uint16_t>(static_cast<unsigned char>(font[maxp->offset + 4]) << 8 |
                                   static_cast<unsigned char>(font[maxp->offset + 5]));
    // Byte 51 is the low half of the 16-bit loca format at byte 50 of head, the same field that
    // the loca format rows overwrite. 1 means four-byte offsets, 0 means two-byte ones.
    const bool longLoca = font[testing::FindFontTable(font, "head")->offset + 51] == 1;
    ASSERT_GT(glyphs, 2u);

    // loca's second offset beyond glyf, and its first above its second.
    std::string locaPastGlyf = font;
    std::string locaFalling = font; // the first offset set to the last one
    // For n glyphs loca holds n + 1 offsets, so the last one starts at n * 4 or n * 2 bytes. Both
    // spoilt tables first go wrong at the second offset, which the check reports as glyph 1.
    if (longLoca) {
        testing::PutBe32(locaPastGlyf, loca->offset + 4, glyf->length + 4);
        testing::PutBe32(locaFalling, loca->offset,
                         testing::FontBe32(font, loca->offset + std::size_t{glyphs} * 4));
    } else {
        // Short offsets are stored halved, so 0xFFFF, the largest possible, stands for byte
        // 131070.
        testing::PutBe16(locaPastGlyf, loca->offset + 2, 0xFFFF);
        locaFalling[loca->offset] = font[loca->offset + std::size_t{glyphs} * 2];
        locaFalling[loca->offset + 1] = font[loca->offset + std::size_t{glyphs} * 2 + 1];
    }
    // A table the library copies when present, reaching one byte past the end.
    std::string postPastEnd = font;
    // A directory entry is tag, checksum, offset and length of four bytes each, so entry + 8 is
    // the table's offset. For a file of 1000 bytes and a table of 100 the new offset is 901, and
    // the table ends at 1001, one byte too far.
    testing::PutBe32(postPastEnd, post->entry + 8,
                     static_cast<std::uint32_t>(font.size() - post->length + 1));
    // This font's last table is one the library copies, followed by two bytes of padding.
    const std::string coding = testing::ReadFontBytes(testing::kNanumGothicCodingBold);
    const std::size_t lastEnd = testing::EndOfLastTable(coding);
    // Without bytes after the last table, the cut at lastEnd would leave the font unchanged and
    // its row would prove nothing.
    ASSERT_LT(lastEnd, coding.size());

    struct Row {
        std::string name;
        std::string content;
        std::string why; // empty: taken
    };
    // The metric rows go from a count equal to the glyphs, where the reason must name hmtx, to one
    // above it and to the largest the field can hold. The row with one glyph lowers both counts,
    // because the old metric count would otherwise exceed the glyphs. Loca format 0xFFFF must be
    // reported as -1, so the field is read as signed.
    for (const Row& row : {
             Row{"one glyph per metric at most", WithField16(font, "hhea", 34, glyphs), "hmtx"},
             Row{"more metrics than glyphs",
                 WithField16(font, "hhea", 34, static_cast<std::uint16_t>(glyphs + 1)),
                 "horizontal metrics for " + std::to_string(glyphs) + " glyphs"},
             Row{"65535 metrics", WithField16(font, "hhea", 34, 65535), "horizontal metrics"},
             Row{"no glyphs", WithField16(font, "maxp", 4, 0), "no glyphs"},
             Row{"one glyph", WithField16(WithField16(font, "maxp", 4, 1), "hhea", 34, 1), ""},
             Row{"0 units per em", WithField16(font, "head", 18, 0), "0 units per em"},
             Row{"1 unit per em", WithField16(font, "head", 18, 1), ""},
             Row{"loca format 2", WithField16(font, "head", 50, 2), "unknown loca format 2"},
             Row{"loca format -1", WithField16(font, "head", 50, 0xFFFF), "unknown loca format -1"},
             Row{"loca past glyf", locaPastGlyf, "loca does not match its table glyf (glyph 1)"},
             Row{"loca falling", locaFalling, "loca does not match its table glyf (glyph 1)"},
             Row{"a copied table past the end", postPastEnd, "table post runs past"},
             Row{"cut right after the last table", coding.substr(0, lastEnd), ""},
             Row{"cut one byte into the last table", coding.substr(0, lastEnd - 1),
                 "table prep runs past the end of the file"},
         }) {
        SCOPED_TRACE(row.name);
        std::string why;
        EXPECT_EQ(CheckTrueTypeBytes(row.content, why), row.why.empty()) << why;
        if (!row.why.empty()) {
            EXPECT_NE(why.find(row.why), std::string::npos) << why;
        }
    }
}

// The same cut font goes through the check and then through a real load, so the two must agree
// that a file may end exactly where its last table does.
TEST(TrueTypeCheckTest, AFontEndingWithItsLastTableLoads) {
    // The installed mark font has bytes after its last table (prep, which the library copies);
    // the end of the file is met only when it is cut right there.
    PaperTempFolder folder;
    const std::string coding = testing::ReadFontBytes(testing::kNanumGothicCodingBold);
    const std::size_t lastEnd = testing::EndOfLastTable(coding);
    ASSERT_LT(lastEnd, coding.size());
    PaperFontFiles files;
    files.titleFont = testing::kNanumGothicBold;
    files.markFont = folder.Path("NanumGothicCodingBold.ttf");
    // Only the mark font is cut; the title font is the installed one, so a failure below points to
    // the cut.
    testing::WriteFontFile(files.markFont, coding.substr(0, lastEnd));
    std::string why;
    EXPECT_TRUE(CheckTrueTypeFile(files.markFont, why)) << why;
    std::string problem;
    EXPECT_TRUE(LoadPaperFontsTrial(files, problem)) << problem;
}

TEST(TrueTypeCheckTest, AFifoIsRefusedWithoutWaiting) {
    PaperTempFolder folder;
    const std::string fifo = folder.Path("NanumGothicBold.ttf");
    // If no FIFO were made, the check would meet a missing file and fail with a different reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string why;
    // Without a writer, reading the FIFO would wait for ever; the test would hang.
    EXPECT_FALSE(CheckTrueTypeFile(fifo, why));
    EXPECT_EQ(why, "it is not a regular file");

    // The mark font is sound here, so the FIFO in the title font's place is the only thing the
    // lookup can complain about.
    std::filesystem::copy_file(testing::kNanumGothicCodingBold,
                               folder.Path("NanumGothicCodingBold.ttf"));
    const PaperFontFiles files = FindPaperFonts(folder.Path("."));
    EXPECT_NE(files.problem.find("NanumGothicBold.ttf: it is not a regular file"),
              std::string::npos)
        << files.problem;
}

// The trial load has two ways to fail, the check of the bytes and the library's own refusal. One
// row goes through each, and both problems must begin with the same words and the file's path.
TEST(TrueTypeCheckTest, FontsTheLibraryRefusesFailTheTrialLoadNamingTheFile) {
    PaperTempFolder folder;
    const std::string font = testing::ReadFontBytes(testing::kNanumGothicCodingBold);
    struct Row {
        std::string name;
        std::string title; // the title font's content
        std::string problem;
    };
    for (const Row& row : {
             Row{"sound", testing::ReadFontBytes(testing::kNanumGothicBold), ""},
             // Licence bits that forbid embedding: the library refuses, the check does not.
             Row{"restricted licence", testing::WithField16(font, "OS/2", 8, 0x0002),
                 "the PDF library refuses it"},
             Row{"crafted", testing::WithField16(font, "maxp", 4, 0), "no glyphs"},
         }) {
        SCOPED_TRACE(row.name);
        PaperFontFiles files;
        files.titleFont = folder.Path("title.ttf");
        // The mark font is sound in every row, so the problem can only come from the title font.
        files.markFont = testing::kNanumGothicCodingBold;
        testing::WriteFontFile(files.titleFont, row.title);
        std::string problem;
        EXPECT_EQ(LoadPaperFontsTrial(files, problem), row.problem.empty());
        if (!row.problem.empty()) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(problem.rfind("cannot load the font file " + files.titleFont + ": ", 0), 0u)
                << problem;
            EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        }
    }
}

// The map is read back line by line. One range is expected per high byte, and the eight from D8 to
// DF are left out as surrogates, which gives 248 ranges in blocks of 100, 100 and 48.
TEST(UnicodeMapTest, EveryCodeOutsideTheSurrogatesMapsToItself) {
    const std::string map = IdentityUnicodeMap();
    std::istringstream lines(map);
    std::vector<std::string> ranges;
    std::vector<int> blockSizes;
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with(" beginbfrange")) {
            // stoi stops at the first character that is no digit, so "100 beginbfrange" gives 100.
            blockSizes.push_back(std::stoi(line));
        } else if (line.size() == 20 && line[0] == '<') {
            // A range of three codes is 3 * 6 characters and two spaces, 20 in all. The codespace
            // line has only two codes, 13 characters, and so is not counted.
            ranges.push_back(line);
        }
    }
    EXPECT_EQ(blockSizes, (std::vector<int>{100, 100, 48}));
    ASSERT_EQ(ranges.size(), 256u - 8u);
    EXPECT_EQ(ranges.front(), "<0000> <00FF> <0000>");
    EXPECT_EQ(ranges.back(), "<FF00> <FFFF> <FF00>");
    for (const std::string high : {"AC", "D7", "E0", "26"}) { // Hangul, its end, private, stars
        EXPECT_NE(std::find(ranges.begin(), ranges.end(),
                            "<" + high + "00> <" + high + "FF> <" + high + "00>"),
                  ranges.end())
            << high;
    }
    EXPECT_EQ(map.find("<D8"), std::string::npos);
    EXPECT_EQ(map.find("<DF"), std::string::npos);
    EXPECT_EQ(map.find("cidrange"), std::string::npos);
    EXPECT_NE(map.find("1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange"),
              std::string::npos);
}

class EmbeddingRefusedTest : public PaperTest {};

TEST_F(EmbeddingRefusedTest, FontThatCannotBeHadLeavesNoDocument) {
    const std::string notAFont = folder.Path("not-a-font");
    std::filesystem::create_directories(notAFont);
    std::ofstream(notAFont + "/NanumGothicBold.ttf") << "not a TrueType file";
    std::ofstream(notAFont + "/NanumGothicCodingBold.ttf") << "not a TrueType file";
    struct Row {
        std::string name;
        std::string fontFolder;
        std::string configFile; // empty: the machine's
        std::string problemStart;
    };
    for (const Row& row : {
             Row{"missing folder", folder.Path("no-such-folder"), "", "cannot find the font"},
             Row{"no fonts installed", "", WriteEmptyFontConfig(folder),
                 "cannot find the font NanumGothic Bold through fontconfig"},
             Row{"files that are no fonts", notAFont, "",
                 "cannot load the font file " + notAFont + "/NanumGothicBold.ttf: not a TrueType"},
         }) {
        SCOPED_TRACE(row.name);
        // Filled only for the row that needs it. It goes out of scope with the row, so the next
        // one sees the machine's configuration again.
        std::optional<FontConfigFile> config;
        if (!row.configFile.empty()) {
            config.emplace(row.configFile);
        }
        ExamPaperComposer composer;
        // The three rows reach the failure by different ways: a folder that does not exist, an
        // empty folder name that sends the lookup to fontconfig, and files that are found but
        // cannot be loaded.
        composer.embedFonts = true;
        composer.fontFolder = row.fontFolder;
        EXPECT_FALSE(composer.OpenDocument());
        EXPECT_FALSE(composer.HasDocument());
        EXPECT_EQ(composer.OpenProblem().rfind(row.problemStart, 0), 0u) << composer.OpenProblem();
        // Nothing to save: no file appears.
        EXPECT_FALSE(composer.SaveDocument(folder.Path("refused.pdf")));
        EXPECT_FALSE(std::filesystem::exists(folder.Path("refused.pdf")));
    }
}

// One composer is used for both openings, so a problem kept from the first would show up after the
// second.
TEST_F(EmbeddingRefusedTest, ProblemIsClearedByALaterOpening) {
    ExamPaperComposer composer;
    composer.embedFonts = true;
    composer.fontFolder = folder.Path("no-such-folder");
    ASSERT_FALSE(composer.OpenDocument());
    ASSERT_NE(composer.OpenProblem(), "");
    // An empty folder name turns the lookup to the installed fonts, which lets the second opening
    // succeed.
    composer.fontFolder.clear();
    EXPECT_TRUE(composer.OpenDocument());
    EXPECT_EQ(composer.OpenProblem(), "");
}

} // namespace
} // namespace quorvane
