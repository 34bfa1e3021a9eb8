// The window's PDF engine (Qt PDF) reads a paper with embedded fonts: its texts come back,
// and with no fonts configured it draws the title and page number where poppler does.

#include "support/FlowRecords.h"
#include "support/PaperTempFolder.h"
#include "support/PaperTools.h"

#include "fs/Folders.h"
#include "paper/ExamPaperComposer.h"
#include "pdf/PaperFonts.h"
#include "json/CodePage949.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quorvane {

// A folder holding the two fonts, found through fontconfig before it is emptied (main).
std::string fontFolder;

namespace {

using namespace quorvane::testing;

constexpr char kTitle[] = "\xC1\xA6\xB8\xF1"; // "제목" in CP949
constexpr char kStars[] = "\xA1\xDA\xA1\xDA"; // two stars, difficulty "d2"
// Page 1 at 72 dpi: one pixel a point.
constexpr int kPageWidth = 595;
constexpr int kPageHeight = 841;

struct Region {
    const char* name;
    std::uint32_t left, top, right, bottom;
};

// Title (30 points at baseline 761.698) and page number (9 points at 524.129, 51.842), rows
// from the top of the page.
const Region kRegions[] = {
    {"title", 40, 841 - 761 - 40, 300, 841 - 761 + 8},
    {"page number", 515, 841 - 65 + 3, 575, 841 - 51 + 6},
};

class EmbeddedPaperQPdfTest : public ::testing::Test {
protected:
    // One question without images: its number and stars are drawn all the same.
    std::string WritePaper() {
        SetProgramAppFolderOverride(folder.path);
        ExamPaperComposer composer;
        composer.embedFonts = true;
        composer.fontFolder = fontFolder;
        EXPECT_TRUE(composer.OpenDocument()) << composer.OpenProblem();
        ExamList list;
        list.push_back(MakeQuestion({100.0f}));
        list[0]->difficulty = "d2";
        composer.LayOutQuestions(list);
        composer.DrawTitleBlock(kTitle, "subtitle");
        composer.DrawQuestions(list);
        const std::string path = folder.Path("embedded.pdf");
        EXPECT_TRUE(composer.SaveDocument(path));
        composer.FreeDocument();
        SetProgramAppFolderOverride(std::nullopt);
        return path;
    }

    PaperTempFolder folder;
};

TEST_F(EmbeddedPaperQPdfTest, TextsComeBackAndAreDrawnWithoutInstalledFonts) {
    const std::string path = WritePaper();
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(path)), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 1);

    const QString text = document.getAllText(0).text();
    for (const std::string& expected : {std::string(kTitle), std::string(kStars)}) {
        const std::u16string wide = DecodeCp949(expected);
        EXPECT_TRUE(
            text.contains(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()))))
            << text.toStdString();
    }
    EXPECT_TRUE(text.contains("01")) << text.toStdString();
    EXPECT_TRUE(text.contains("subtitle")) << text.toStdString();

    // The engine leaves the page's background transparent: laid on white, as a viewer shows it.
    const QImage rendered = document.render(0, QSize(kPageWidth, kPageHeight));
    ASSERT_FALSE(rendered.isNull());
    QImage onWhite(rendered.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, rendered);
    painter.end();
    const QImage qtImage = onWhite.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(qtImage.isNull());
    GrayImage qt;
    qt.width = static_cast<std::uint32_t>(qtImage.width());
    qt.height = static_cast<std::uint32_t>(qtImage.height());
    for (int y = 0; y < qtImage.height(); ++y) {
        const uchar* row = qtImage.constScanLine(y);
        qt.pixels.insert(qt.pixels.end(), row, row + qtImage.width());
    }

    const std::string png = folder.Path("poppler.png");
    ASSERT_EQ(RunCommand("pdftoppm -png -gray -r 72 -singlefile -scale-to-x " +
                         std::to_string(kPageWidth) + " -scale-to-y " +
                         std::to_string(kPageHeight) + " '" + path + "' '" +
                         folder.Path("poppler") + "' 2>&1")
                  .status,
              0);
    const std::optional<GrayImage> poppler = ReadGrayPng(png);
    ASSERT_TRUE(poppler.has_value());

    // Two rasterisers: the boxes agree to a pixel or two, not exactly.
    constexpr int kSlack = 2;
    for (const Region& region : kRegions) {
        SCOPED_TRACE(region.name);
        const InkBox inQt = FindInk(qt, region.left, region.top, region.right, region.bottom);
        const InkBox inPoppler =
            FindInk(*poppler, region.left, region.top, region.right, region.bottom);
        ASSERT_GT(inPoppler.count, 0u);
        ASSERT_GT(inQt.count, 0u);
        EXPECT_NEAR(static_cast<int>(inQt.left), static_cast<int>(inPoppler.left), kSlack);
        EXPECT_NEAR(static_cast<int>(inQt.right), static_cast<int>(inPoppler.right), kSlack);
        EXPECT_NEAR(static_cast<int>(inQt.top), static_cast<int>(inPoppler.top), kSlack);
        EXPECT_NEAR(static_cast<int>(inQt.bottom), static_cast<int>(inPoppler.bottom), kSlack);
    }
}

} // namespace
} // namespace quorvane

// The fonts to embed are found first; then FONTCONFIG_FILE names a configuration with no font
// folders before Qt starts, so that neither Qt nor the PDF engine finds an installed font
// through it.
int main(int argc, char** argv) {
    quorvane::testing::PaperTempFolder config;
    const quorvane::PaperFontFiles fonts = quorvane::FindPaperFonts("");
    if (!fonts.problem.empty()) {
        std::fprintf(stderr, "%s\n", fonts.problem.c_str());
        return EXIT_FAILURE;
    }
    quorvane::fontFolder = config.Path("fonts");
    std::filesystem::create_directories(quorvane::fontFolder);
    std::filesystem::create_symlink(fonts.titleFont, quorvane::fontFolder + "/NanumGothicBold.ttf");
    std::filesystem::create_symlink(fonts.markFont,
                                    quorvane::fontFolder + "/NanumGothicCodingBold.ttf");
    const std::string file = config.Path("empty-fonts.conf");
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>"
                        << config.Path("cache") << "</cachedir>\n</fontconfig>\n";
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
