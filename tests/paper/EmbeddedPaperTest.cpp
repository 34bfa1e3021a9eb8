// A paper with embedded fonts draws the same texts at the same places as one with the CID
// fonts, and every reader can draw and search it, even one with no fonts installed.

#include "PaperFixture.h"
#include "support/PaperTools.h"

#include "fs/Files.h"
#include "json/CodePage949.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

constexpr double kTolerance = 1e-4; // the library writes five decimals
// Rendering resolution of the pixel checks, and one PDF point in pixels at it.
constexpr int kRenderDpi = 72;

// UTF-16BE bytes of a CP949 text: what an embedded font's Identity-H string holds.
std::string Utf16Be(const std::string& cp949) {
    std::string bytes;
    for (const char16_t unit : DecodeCp949(cp949)) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class EmbeddedPaperTest : public PaperTest {
protected:
    // Three questions, so that page 1 has numbers and stars in both columns and page 2 exists.
    ExamList Questions() {
        ExamList list;
        list.push_back(Question({60.0f, 20.0f, 30.0f, 40.0f}, 0, 0, "d1"));
        list.push_back(Question({400.0f}, 0, 0, "d3"));
        list.push_back(Question({450.0f}, 0, 0, "d4"));
        return list;
    }

    // Writes the paper to name and returns its path.
    std::string Write(const std::string& name, bool embed) {
        ExamPaperComposer composer;
        composer.embedFonts = embed;
        ExamList list = Questions();
        EXPECT_TRUE(composer.OpenDocument()) << composer.OpenProblem();
        composer.showAnswers = true;
        composer.showExplanations = true;
        composer.LayOutQuestions(list);
        composer.DrawTitleBlock(kTitle, kSubtitle);
        composer.DrawQuestions(list);
        const std::string path = folder.Path(name);
        EXPECT_TRUE(composer.SaveDocument(path));
        composer.FreeDocument();
        return path;
    }

    PdfDocument Read(const std::string& path) {
        std::optional<PdfDocument> document = ReadPdf(path, path + ".qdf");
        EXPECT_TRUE(document.has_value());
        return document.value_or(PdfDocument{});
    }

    // Renders page 1 gray at kRenderDpi; FONTCONFIG_FILE set for the renderer when given.
    std::optional<GrayImage> Render(const std::string& command, const std::string& pdf,
                                    const std::string& configFile) {
        const std::string png = pdf + ".png";
        std::filesystem::remove(png);
        const std::string environment =
            configFile.empty() ? "" : "FONTCONFIG_FILE='" + configFile + "' ";
        std::string line = command;
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{pdf}", pdf},
                                         {"{png}", png},
                                         {"{dpi}", std::to_string(kRenderDpi)}}) {
            for (std::size_t at = line.find(key); at != std::string::npos;
                 at = line.find(key, at + value.size())) {
                line.replace(at, key.size(), value);
            }
        }
        RunCommand(environment + line + " >/dev/null 2>&1");
        return ReadGrayPng(png);
    }

    std::string EmptyFontConfig() {
        const std::string path = folder.Path("empty-fonts.conf");
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>"
                            << folder.Path("fc-cache") << "</cachedir>\n</fontconfig>\n";
        return path;
    }
};

TEST_F(EmbeddedPaperTest, TextsKeepTheirPositionsSizesAndColours) {
    const PdfDocument cid = Read(Write("cid.pdf", false));
    const PdfDocument embedded = Read(Write("embedded.pdf", true));
    ASSERT_EQ(cid.pages.size(), 2u);
    ASSERT_EQ(embedded.pages.size(), cid.pages.size());
    for (std::size_t p = 0; p < cid.pages.size(); ++p) {
        const std::vector<PdfText>& before = cid.pages[p].texts;
        const std::vector<PdfText>& after = embedded.pages[p].texts;
        ASSERT_EQ(after.size(), before.size()) << "page " << p + 1;
        for (std::size_t t = 0; t < before.size(); ++t) {
            SCOPED_TRACE("page " + std::to_string(p + 1) + ", text " + std::to_string(t));
            EXPECT_NEAR(after[t].x, before[t].x, kTolerance);
            EXPECT_NEAR(after[t].y, before[t].y, kTolerance);
            EXPECT_NEAR(after[t].size, before[t].size, kTolerance);
            ASSERT_EQ(after[t].fill.size(), before[t].fill.size());
            for (std::size_t c = 0; c < before[t].fill.size(); ++c) {
                EXPECT_NEAR(after[t].fill[c], before[t].fill[c], kTolerance);
            }
            // Only the font changes, and with it the text's encoding.
            const std::string expected =
                before[t].font == "DotumChe,Bold" ? "+NanumGothicCoding" : "+NanumGothicBold";
            EXPECT_TRUE(Contains(after[t].font, expected)) << after[t].font;
            EXPECT_EQ(after[t].bytes, Utf16Be(before[t].bytes));
        }
    }
    // Title, subtitle, page number, and a number with its stars per question on page 1.
    EXPECT_EQ(cid.pages[0].texts.size(), 3u + 2u * 2u);
}

TEST_F(EmbeddedPaperTest, ReadersFindEmbeddedSearchableFonts) {
    const std::string path = Write("embedded.pdf", true);

    const CommandOutput check = RunCommand("qpdf --check '" + path + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_TRUE(Contains(check.out, "No syntax or stream encoding errors found")) << check.out;

    // name, type, encoding, then emb, sub, uni and the object number.
    const CommandOutput fonts = RunCommand("pdffonts '" + path + "'");
    ASSERT_EQ(fonts.status, 0);
    std::istringstream lines(fonts.out);
    std::string line;
    int embedded = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0) {
            continue;
        }
        SCOPED_TRACE(line);
        ++embedded;
        EXPECT_TRUE(Contains(line, "CID TrueType"));
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        // ... emb sub uni object generation
        ASSERT_GE(words.size(), 5u);
        EXPECT_EQ(words[words.size() - 5] + " " + words[words.size() - 4] + " " +
                      words[words.size() - 3],
                  "yes yes yes");
    }
    EXPECT_EQ(embedded, 2); // the page numbers share the title's font

    // Standard error too: poppler warns of a ToUnicode map it cannot read.
    const CommandOutput text = RunCommand("pdftotext -enc UTF-8 '" + path + "' - 2>&1");
    ASSERT_EQ(text.status, 0);
    EXPECT_FALSE(Contains(text.out, "Syntax Warning")) << text.out;
    EXPECT_FALSE(Contains(text.out, "Syntax Error")) << text.out;
    // pdftotext reads the page number's narrow spaces as none, with Helvetica as well.
    for (const std::string& expected :
         {EncodeUtf8(DecodeCp949(kTitle)), std::string(kSubtitle), std::string("-1-"),
          std::string("-2-"), std::string("01"), std::string("02"), std::string("03"),
          std::string("\xE2\x98\x85"),
          std::string("\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85")}) {
        EXPECT_TRUE(Contains(text.out, expected)) << expected << " in\n" << text.out;
    }
}

// Regions of page 1 at kRenderDpi (one pixel a point, rows from the top of the 841-point
// page), each with the least size of the ink a text leaves in it.
struct TextRegion {
    std::string name;
    std::uint32_t left, top, right, bottom;
    std::uint32_t minWidth, minHeight;
};

const TextRegion kTextRegions[] = {
    // From the left margin to the middle, from well above the 30-point title at baseline
    // 761.698 to its descent, above the subtitle.
    {"title", 40, 841 - 761 - 40, 300, 841 - 761 + 8, 40, 15},
    // Around the 9-point "- 1 -" at (524.129, 51.842), below the bottom rule at 65.182.
    {"page number", 515, 841 - 65 + 3, 575, 841 - 51 + 6, 10, 4},
};

TEST_F(EmbeddedPaperTest, UnicodeMapsCarryOnlyTheirStreamsEntries) {
    const std::string pdf = ReadFileBytes(Write("maps.pdf", true));
    // The dictionaries stand uncompressed; each ToUnicode reference names a stream object.
    int maps = 0;
    const std::string reference = "/ToUnicode ";
    for (std::size_t at = pdf.find(reference); at != std::string::npos;
         at = pdf.find(reference, at + 1)) {
        ++maps;
        const int object = std::stoi(pdf.substr(at + reference.size()));
        const std::size_t start = pdf.find("\n" + std::to_string(object) + " 0 obj");
        ASSERT_NE(start, std::string::npos) << object;
        const std::size_t end = pdf.find("stream", start);
        ASSERT_NE(end, std::string::npos);
        const std::string dictionary = pdf.substr(start, end - start);
        SCOPED_TRACE(dictionary);
        EXPECT_TRUE(Contains(dictionary, "/Length"));
        for (const char* entry : {"/Type", "/CMapName", "/CIDSystemInfo", "/WMode"}) {
            EXPECT_FALSE(Contains(dictionary, entry)) << entry;
        }
    }
    EXPECT_EQ(maps, 2); // the title's font and the marks' font
}

TEST_F(EmbeddedPaperTest, TextsAreDrawnWhereNoFontIsInstalled) {
    const std::string cid = Write("cid.pdf", false);
    const std::string embedded = Write("embedded.pdf", true);
    const std::string noFonts = EmptyFontConfig();
    const std::string poppler = "pdftoppm -png -gray -r {dpi} -f 1 -l 1 -singlefile {pdf} "
                                "$(dirname {png})/$(basename {png} .png)";

    struct Renderer {
        std::string name;
        std::string command;
    };
    for (const Renderer& renderer : {
             Renderer{"poppler", poppler},
             Renderer{"mupdf", "mutool draw -q -r {dpi} -c gray -o {png} {pdf} 1"},
             Renderer{"ghostscript", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r{dpi} "
                                     "-dFirstPage=1 -dLastPage=1 -o {png} {pdf}"},
         }) {
        const std::optional<GrayImage> installed = Render(renderer.command, embedded, "");
        const std::optional<GrayImage> bare = Render(renderer.command, embedded, noFonts);
        ASSERT_TRUE(installed.has_value()) << renderer.name;
        ASSERT_TRUE(bare.has_value()) << renderer.name;
        for (const TextRegion& region : kTextRegions) {
            SCOPED_TRACE(renderer.name + ", " + region.name);
            const InkBox withFonts =
                FindInk(*installed, region.left, region.top, region.right, region.bottom);
            const InkBox withoutFonts =
                FindInk(*bare, region.left, region.top, region.right, region.bottom);
            EXPECT_GT(withFonts.right - withFonts.left, region.minWidth);
            EXPECT_GT(withFonts.bottom - withFonts.top, region.minHeight);
            EXPECT_EQ(withoutFonts.left, withFonts.left);
            EXPECT_EQ(withoutFonts.right, withFonts.right);
            EXPECT_EQ(withoutFonts.top, withFonts.top);
            EXPECT_EQ(withoutFonts.bottom, withFonts.bottom);
            EXPECT_EQ(withoutFonts.count, withFonts.count);
        }
    }

    // The paper with the CID fonts and Helvetica, which this test exists for: poppler with no
    // fonts draws nothing of its title or page number.
    const std::optional<GrayImage> cidBare = Render(poppler, cid, noFonts);
    ASSERT_TRUE(cidBare.has_value());
    for (const TextRegion& region : kTextRegions) {
        SCOPED_TRACE(region.name);
        EXPECT_EQ(FindInk(*cidBare, region.left, region.top, region.right, region.bottom).count,
                  0u);
    }
}

} // namespace
} // namespace quorvane
