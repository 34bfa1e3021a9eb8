// The answer sheet as a scanner sees it: drawn, rendered at 150 dpi, and every bubble, mark and
// QR code of its layout looked for in the pixels.

#include "paper/AnswerSheetComposer.h"

#include "support/PaperTempFolder.h"
#include "support/PaperTools.h"
#include "sheet/AnswerSheetLayout.h"
#include "sheet/SheetGeometry.h"
#include "sheet/SheetInputs.h"
#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::AnswerTypes;
using testing::GrayImage;
using testing::PaperTempFolder;
using testing::RunCommand;
using testing::SheetInput;
using testing::TwoForms;

constexpr int kDpi = 150;
// Gray levels (0 black, 255 white) of the checks.
constexpr int kInked = 128;       // a ring's darkest pixel across it is darker than this
constexpr int kLightInside = 140; // nothing inside a bubble is darker than this
constexpr int kLightMean = 215;   // and its inside is this light on average
constexpr int kSolid = 60;        // every pixel of a mark is darker than this

// A page rendered at kDpi: page points to pixels, y measured down from the top.
struct RenderedPage {
    GrayImage image;
    double scaleX = 0.0;
    double scaleY = 0.0;
    double height = 0.0; // the page's, in points

    double PixelX(double x) const { return x * scaleX; }
    double PixelY(double y) const { return (height - y) * scaleY; }
    int At(double px, double py) const {
        const auto x = static_cast<std::uint32_t>(std::lround(px));
        const auto y = static_cast<std::uint32_t>(std::lround(py));
        return x < image.width && y < image.height ? image.At(x, y) : 255;
    }
};

struct Drawn {
    AnswerSheet sheet;
    std::vector<RenderedPage> pages;
    std::vector<std::string> pngs;
};

// Lays out, draws, saves and renders the sheet of the input into folder.
bool DrawAndRender(const AnswerSheetInput& input, const PaperTempFolder& folder, Drawn& drawn) {
    drawn.sheet = LayOutAnswerSheet(input);
    const PaperFontFiles fonts = FindPaperFonts("");
    EXPECT_EQ(fonts.problem, "");
    AnswerSheetComposer composer;
    if (!composer.OpenDocument(fonts)) {
        ADD_FAILURE() << "no document: " << composer.OpenProblem();
        return false;
    }
    composer.Draw(drawn.sheet);
    EXPECT_EQ(composer.PageCount(), static_cast<int>(drawn.sheet.pages.size()));
    const std::string pdf = folder.Path("sheet.pdf");
    if (!composer.SaveDocument(pdf)) {
        ADD_FAILURE() << "not saved: " << composer.SaveFailure();
        return false;
    }
    const std::string prefix = folder.Path("page");
    const std::string command =
        "pdftoppm -gray -png -r " + std::to_string(kDpi) + " '" + pdf + "' '" + prefix + "'";
    if (RunCommand(command).status != 0) {
        ADD_FAILURE() << "pdftoppm failed";
        return false;
    }
    const std::size_t count = drawn.sheet.pages.size();
    for (std::size_t p = 0; p < count; ++p) {
        // pdftoppm pads the page number to the digits of the last one.
        std::string number = std::to_string(p + 1);
        number.insert(0, std::to_string(count).size() - number.size(), '0');
        const std::string png = prefix + "-" + number + ".png";
        const std::optional<GrayImage> image = testing::ReadGrayPng(png);
        if (!image) {
            ADD_FAILURE() << "cannot read " << png;
            return false;
        }
        const SheetPage& page = drawn.sheet.pages[p];
        drawn.pages.push_back(
            {*image, image->width / page.width, image->height / page.height, page.height});
        drawn.pngs.push_back(png);
    }
    return true;
}

// What a bubble looks like in the pixels: at how many of kAngles angles its ring is inked (its
// darkest pixel across the line), and the darkest and mean gray of its inside.
constexpr int kAngles = 36;

struct BubbleLook {
    int inkedAngles = 0;
    int darkestInside = 255;
    int meanInside = 0;
};

BubbleLook LookAt(const RenderedPage& page, double x, double y, double r) {
    BubbleLook look;
    const double cx = page.PixelX(x);
    const double cy = page.PixelY(y);
    const double pr = r * page.scaleX;
    for (int a = 0; a < kAngles; ++a) {
        const double angle = 2 * std::numbers::pi * a / kAngles;
        int darkest = 255;
        for (double d = pr - 2.0; d <= pr + 2.0; d += 0.5) {
            darkest =
                std::min(darkest, page.At(cx + d * std::cos(angle), cy + d * std::sin(angle)));
        }
        look.inkedAngles += darkest < kInked ? 1 : 0;
    }
    const double inside = 0.7 * pr;
    long sum = 0;
    int count = 0;
    for (double dy = -inside; dy <= inside; dy += 1.0) {
        for (double dx = -inside; dx <= inside; dx += 1.0) {
            if (dx * dx + dy * dy > inside * inside) {
                continue;
            }
            const int value = page.At(cx + dx, cy + dy);
            look.darkestInside = std::min(look.darkestInside, value);
            sum += value;
            ++count;
        }
    }
    look.meanInside = count > 0 ? static_cast<int>(sum / count) : 0;
    return look;
}

// The ring is inked all round and the inside is light: nothing but the light numeral is
// printed there.
void ExpectBubble(const RenderedPage& page, double x, double y, double r, const std::string& what) {
    SCOPED_TRACE(what);
    const BubbleLook look = LookAt(page, x, y, r);
    EXPECT_EQ(look.inkedAngles, kAngles) << "ring not inked all round";
    EXPECT_GE(look.darkestInside, kLightInside) << "something dark inside";
    EXPECT_GE(look.meanInside, kLightMean) << "inside not light";
}

void ExpectSolidMark(const RenderedPage& page, const SheetMark& mark) {
    const double left = page.PixelX(mark.x) + 2;
    const double right = page.PixelX(mark.x + mark.size) - 2;
    const double top = page.PixelY(mark.y + mark.size) + 2;
    const double bottom = page.PixelY(mark.y) - 2;
    ASSERT_GT(right - left, 20.0); // 6 mm is 35 pixels at 150 dpi
    int lightest = 0;
    for (double py = top; py <= bottom; py += 1.0) {
        for (double px = left; px <= right; px += 1.0) {
            lightest = std::max(lightest, page.At(px, py));
        }
    }
    EXPECT_LT(lightest, kSolid);
    // And the paper around it is white: a mark stands alone.
    EXPECT_GT(page.At(page.PixelX(mark.x) - 6, page.PixelY(mark.y + mark.size / 2)), 240);
}

// The texts zbar reads on a page image, one a line.
std::vector<std::string> QrTexts(const std::string& png) {
    const testing::CommandOutput out = RunCommand("zbarimg -q --raw '" + png + "' 2>/dev/null");
    std::vector<std::string> texts;
    std::istringstream lines(out.out);
    for (std::string line; std::getline(lines, line);) {
        texts.push_back(line);
    }
    return texts;
}

TEST(AnswerSheetRender, EveryBubbleMarkAndQrCodeCanBeFoundAt150Dpi) {
    ASSERT_EQ(RunCommand("command -v zbarimg >/dev/null").status, 0) << "zbarimg is missing";
    struct Row {
        const char* name;
        AnswerSheetInput input;
    };
    const Row rows[] = {
        {"like the sample, five choices",
         SheetInput(AnswerTypes(26, {"obj", "obj", "sbj", "obj", "des"}))},
        {"two forms, four choices", SheetInput(AnswerTypes(12, {"obj", "sbj"}), 4, TwoForms(12))},
        {"160 objective questions over two pages", SheetInput(AnswerTypes(160, {"obj"}))},
        {"write-ins over pages", SheetInput(AnswerTypes(48, {"obj", "des", "sbj"}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaperTempFolder folder;
        Drawn drawn;
        ASSERT_TRUE(DrawAndRender(row.input, folder, drawn));
        for (std::size_t p = 0; p < drawn.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const RenderedPage& page = drawn.pages[p];
            const SheetPage& laid = drawn.sheet.pages[p];
            for (const SheetBubble& b : laid.bubbles) {
                ExpectBubble(page, b.x, b.y, b.r,
                             "bubble " + std::to_string(b.question) + "/" +
                                 std::to_string(b.choice));
            }
            for (const SheetIdBubble& b : laid.idBubbles) {
                ExpectBubble(page, b.x, b.y, b.r,
                             "id bubble " + std::to_string(b.digit) + "/" +
                                 std::to_string(b.value));
            }
            for (const SheetFormBubble& b : laid.formBubbles) {
                ExpectBubble(page, b.x, b.y, b.r, "form bubble " + b.form);
            }
            for (const SheetMark& mark : laid.marks) {
                ExpectSolidMark(page, mark);
            }
            EXPECT_EQ(QrTexts(drawn.pngs[p]), std::vector<std::string>{laid.qr.text});
        }
    }
}

// A page as a copier's scan might give it: blurred (passes of a 3 x 3 box blur), black and
// white brought to grays, and every pixel off by up to `noise`.
struct ScanDamage {
    int blurPasses = 0;
    int darkest = 0;    // black comes out this gray
    int lightest = 255; // and white this gray
    int noise = 0;
};

GrayImage AsScanned(const GrayImage& page, const ScanDamage& damage) {
    GrayImage image = page;
    const auto w = static_cast<int>(image.width);
    const auto h = static_cast<int>(image.height);
    for (int pass = 0; pass < damage.blurPasses; ++pass) {
        const GrayImage source = image;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        sum += source.At(static_cast<std::uint32_t>(std::clamp(x + dx, 0, w - 1)),
                                         static_cast<std::uint32_t>(std::clamp(y + dy, 0, h - 1)));
                    }
                }
                image.pixels[static_cast<std::size_t>(y) * image.width +
                             static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(sum / 9);
            }
        }
    }
    std::uint32_t state = 12345; // a fixed speckle, the same on every run
    for (std::uint8_t& pixel : image.pixels) {
        state = state * 1664525u + 1013904223u;
        const int noise = static_cast<int>(state >> 24) % (2 * damage.noise + 1) - damage.noise;
        const int value = damage.darkest + pixel * (damage.lightest - damage.darkest) / 255 + noise;
        pixel = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    return image;
}

TEST(AnswerSheetRender, TheQrCodeIsReadFromACopiersScan) {
    PaperTempFolder folder;
    Drawn drawn;
    ASSERT_TRUE(DrawAndRender(SheetInput(AnswerTypes(26, {"obj", "sbj", "des"})), folder, drawn));
    struct Row {
        const char* name;
        ScanDamage damage;
        int threshold; // pixels below it made black and the rest white first; 0: none
    };
    // zbar's own edge finder tires of heavy pixel noise before the symbol does: a reader that
    // splits black from white at the middle gray first reads the harsher scan too.
    const Row rows[] = {
        {"gray, blurred, speckled", {1, 60, 225, 15}, 0},
        {"blurred twice, lighter black", {2, 60, 225, 10}, 0},
        {"blurred twice, heavily speckled, split at the middle", {2, 60, 225, 30}, 142},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GrayImage scan = AsScanned(drawn.pages[0].image, row.damage);
        if (row.threshold > 0) {
            for (std::uint8_t& pixel : scan.pixels) {
                pixel = pixel < row.threshold ? 0 : 255;
            }
        }
        const std::string png = folder.Path("scan.png");
        testing::PngSpec spec;
        spec.width = scan.width;
        spec.height = scan.height;
        spec.colorType = PNG_COLOR_TYPE_GRAY;
        ASSERT_TRUE(testing::WritePng(png, spec, [&](std::uint32_t x, std::uint32_t y, int) {
            return static_cast<std::uint32_t>(scan.At(x, y));
        }));
        EXPECT_EQ(QrTexts(png), std::vector<std::string>{drawn.sheet.pages[0].qr.text});
    }
}

TEST(AnswerSheetRender, AFilledBubbleOrAMissingRingIsTold) {
    // The checks above must tell a marked bubble from an empty one, and a ring from none.
    PaperTempFolder folder;
    Drawn drawn;
    ASSERT_TRUE(DrawAndRender(SheetInput({"obj"}), folder, drawn));
    const SheetBubble& bubble = drawn.sheet.pages[0].bubbles[2];
    RenderedPage& page = drawn.pages[0];
    const BubbleLook empty = LookAt(page, bubble.x, bubble.y, bubble.r);
    EXPECT_EQ(empty.inkedAngles, kAngles);
    EXPECT_GE(empty.darkestInside, kLightInside);
    // Right of the only column, where nothing is drawn: no ring there.
    const BubbleLook nowhere = LookAt(page, bubble.x + 8 * kChoicePitch, bubble.y, bubble.r);
    EXPECT_EQ(nowhere.inkedAngles, 0);
    const double cx = page.PixelX(bubble.x);
    const double cy = page.PixelY(bubble.y);
    for (std::uint32_t y = 0; y < page.image.height; ++y) {
        for (std::uint32_t x = 0; x < page.image.width; ++x) {
            if (std::hypot(x - cx, y - cy) < 0.6 * bubble.r * page.scaleX) {
                page.image.pixels[y * page.image.width + x] = 90; // a pencil's gray
            }
        }
    }
    const BubbleLook filled = LookAt(page, bubble.x, bubble.y, bubble.r);
    EXPECT_LT(filled.darkestInside, kLightInside);
    EXPECT_LT(filled.meanInside, kLightMean);
}

} // namespace
} // namespace quorvane
