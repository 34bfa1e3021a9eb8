// Every paper on every sheet, and in large print, drawn and read back.
#include "PaperFixture.h"

#include "fs/Files.h"
#include "layout/PageSize.h"
#include "layout/PaperGeometry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

constexpr double kTolerance = 0.01;
// The columns reach as far beyond the rules' ends on both sides (2.834 points): the frame's
// width for images.
constexpr double kColumnsLeft = kLeftColumnEdge;
constexpr double kColumnsRight = kRightColumnEdge + kColumnWidth;
// Images are checked against the column edges, not the rules. The build stops if the columns reach
// 3 points or more beyond the rules, where the image check would say little about the frame.
static_assert(kColumnsRight - kRuleRight < 3.0 && kRuleLeft - kColumnsLeft < 3.0);

// Holds a function instead of a description, so the table can be constexpr and a description is
// fetched while a test runs.
struct PaperRow {
    const char* name;
    const PaperDescription& (*description)();
};

constexpr PaperRow kPapers[] = {
    {"teacher", &TeacherPaper},
    {"student", &StudentPaper},
    {"solutions", &SolutionsPaper},
    {"key", &KeyPaper},
    {"large-print student", &LargePrintStudentPaper},
    {"large-print solutions", &LargePrintSolutionsPaper},
};

// Binary mode keeps line-end translation from altering the bytes. A file that cannot be opened
// gives an empty string, so a caller comparing two files must also check that one is not empty.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both heights must match y, which rules out slanted lines, and x1 must be the left end: a line
// drawn from right to left is not found.
bool HasHorizontalLine(const PdfPage& page, double fromX, double toX, double y) {
    for (const PdfLine& line : page.lines) {
        if (std::abs(line.y1 - y) < kTolerance && std::abs(line.y2 - y) < kTolerance &&
            std::abs(line.x1 - fromX) < kTolerance && std::abs(line.x2 - toX) < kTolerance) {
            return true;
        }
    }
    return false;
}

std::size_t CountImages(const PdfDocument& pdf, std::uint32_t pixelWidth) {
    std::size_t count = 0;
    for (const PdfPage& page : pdf.pages) {
        count += ImagesOf(page, pixelWidth).size();
    }
    return count;
}

// Composes one fixed exam under a given paper description. Its Compose hides the base fixture's
// method of that name and leaves the file at a path the caller chooses; ComposeAndRead adds the
// reading back.
class PageSizePaperTest : public PaperTest {
protected:
    // Questions with texts, objective parts, and one too tall for a large-print column.
    ExamList Exam() {
        ExamList list;
        list.push_back(Question({60.0f, 30.0f, 20.0f, 40.0f}, 3, 50));
        list.push_back(Question({90.0f, 0.0f, 25.0f, 60.0f}, 3, 50));
        list.push_back(Question({520.0f, 0.0f, 30.0f, 300.0f}));
        // Exam heights run from 70 to 205 in steps of 15, i = 0, 3, 6 and 9 get text key 4, and
        // the difficulty alternates. With the three above, the exam has 13 questions.
        for (int i = 0; i < 10; ++i) {
            list.push_back(Question({70.0f + 15.0f * i, 25.0f, 15.0f, 35.0f}, i % 3 == 0 ? 4 : 0,
                                    40, i % 2 == 0 ? "d1" : "d4"));
        }
        return list;
    }

    void Compose(const PaperDescription& paper, const std::string& path) {
        ExamList list = Exam();
        ExamPaperComposer composer;
        // The composer gets an address, so the description must live until drawing ends. A
        // temporary passed in by a caller does: it lasts until the calling statement is finished.
        composer.paper = &paper;
        DrawWholePaper(composer, list);
        EXPECT_TRUE(composer.FailedImages().empty());
        EXPECT_TRUE(composer.SaveDocument(path));
        composer.FreeDocument();
    }

    PdfDocument ComposeAndRead(const PaperDescription& paper) {
        const std::string path = folder.Path("sized.pdf");
        Compose(paper, path);
        std::optional<PdfDocument> document = ReadPdf(path, folder.Path("sized-qdf.pdf"));
        EXPECT_TRUE(document.has_value());
        // A failed read gives a document without pages, so callers assert that there are pages
        // before they use the first one.
        return document.value_or(PdfDocument{});
    }
};

TEST_F(PageSizePaperTest, EveryPaperOnEverySheetKeepsItsImagesInsideTheFrame) {
    for (const PaperRow& row : kPapers) {
        for (const PageSize size : kAllPageSizes) {
            SCOPED_TRACE(std::string(row.name) + " on " + std::string(PageSizeName(size)));
            const PaperDescription paper = OnPage(row.description(), size);
            const PageLayout sheet = PageLayoutOf(size);
            // The geometry constants describe the paper at scale 1; multiplied by s they give
            // points on this sheet.
            const double s = sheet.scale;
            const PdfDocument pdf = ComposeAndRead(paper);
            ASSERT_FALSE(pdf.pages.empty());
            std::size_t images = 0;
            for (std::size_t n = 0; n < pdf.pages.size(); ++n) {
                SCOPED_TRACE("page " + std::to_string(n + 1));
                const PdfPage& page = pdf.pages[n];
                EXPECT_NEAR(page.width, sheet.width, kTolerance);
                EXPECT_NEAR(page.height, sheet.height, kTolerance);
                // The frame's rules, where the sheet's scale puts them.
                const double bottom = kBottomRuleY * s;
                const double top = PageTopsOf(paper, n == 0).topRuleY * s;
                EXPECT_TRUE(HasHorizontalLine(page, kRuleLeft * s, kRuleRight * s, bottom));
                EXPECT_TRUE(HasHorizontalLine(page, kRuleLeft * s, kRuleRight * s, top));
                EXPECT_LT(top, sheet.height);
                for (const PdfImage& image : page.images) {
                    SCOPED_TRACE("image " + std::to_string(image.pixelWidth) + " at y " +
                                 std::to_string(image.y));
                    EXPECT_GT(image.width, 0.0);
                    // Side marks may hang left of the column, so until they are sorted out below,
                    // the limit on this side is the sheet's edge.
                    EXPECT_GE(image.x, 0.0);
                    EXPECT_LE(image.x + image.width, kColumnsRight * s + kTolerance);
                    EXPECT_GE(image.y, bottom - kTolerance);
                    // Leaving here spares the marks the column and top-rule checks and keeps them
                    // out of the image count.
                    if (image.pixelWidth == static_cast<int>(kSideMarkPixels)) {
                        continue; // hangs beside its question, below the number
                    }
                    ++images;
                    EXPECT_GE(image.x, kColumnsLeft * s - kTolerance);
                    EXPECT_LE(image.y + image.height, top + kTolerance);
                }
            }
            // Without a minimum, a paper that drew no images would pass the loop above. The exam's
            // 13 questions give more than 10.
            EXPECT_GT(images, 10u);
        }
    }
}

TEST_F(PageSizePaperTest, A4IsTheFixedPaperByteForByte) {
    for (const PaperRow& row : kPapers) {
        SCOPED_TRACE(row.name);
        const std::string fixed = folder.Path("fixed.pdf");
        const std::string onA4 = folder.Path("on-a4.pdf");
        // The two files come from separate composers and fresh lists, so equality also demands
        // that saving is repeatable: nothing that changes between two saves, such as the time of
        // day, may enter the file.
        Compose(row.description(), fixed);
        const PaperDescription a4 = OnPage(row.description(), PageSize::A4);
        Compose(a4, onA4);
        const std::string bytes = FileBytes(fixed);
        // Two files that could not be read would compare equal as empty strings.
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, FileBytes(onA4));
    }
    // A larger sheet draws the same paper, scaled: its file differs.
    const std::string b4 = folder.Path("b4.pdf");
    Compose(OnPage(StudentPaper(), PageSize::B4), b4);
    // The loop left the table's last paper, large-print solutions, in fixed.pdf, so the student
    // paper has to be written again before the two sheets can be compared.
    Compose(StudentPaper(), folder.Path("fixed.pdf"));
    EXPECT_NE(FileBytes(b4), FileBytes(folder.Path("fixed.pdf")));
}

TEST_F(PageSizePaperTest, LargePrintIsOneColumnWithImagesAtLeastOneAndAHalfTimesAsWide) {
    struct Row {
        const char* name;
        const PaperDescription& (*normal)();
        const PaperDescription& (*large)();
        std::uint32_t pixels; // an image no question of the exam draws shrunk
    };
    // Objective and answer sections are at most 30 points tall in this exam, so they need no
    // shrinking. The exam image would not do as a measure: one question's is 520 points tall, too
    // much for a large-print column.
    const Row rows[] = {
        {"student", &StudentPaper, &LargePrintStudentPaper, kObjectivePixels},
        {"solutions", &SolutionsPaper, &LargePrintSolutionsPaper, kAnswerPixels},
    };
    for (const Row& row : rows) {
        for (const PageSize size : {PageSize::A4, PageSize::B4}) {
            SCOPED_TRACE(std::string(row.name) + " on " + std::string(PageSizeName(size)));
            // Both papers use the same sheet, so its scale cancels out of the ratios below.
            const PdfDocument normal = ComposeAndRead(OnPage(row.normal(), size));
            const PdfDocument large = ComposeAndRead(OnPage(row.large(), size));
            ASSERT_FALSE(normal.pages.empty());
            ASSERT_FALSE(large.pages.empty());
            EXPECT_GT(large.pages.size(), normal.pages.size());
            // If page 1 has no such image, at(0) throws and ends the test instead of reading
            // beyond the vector.
            const double normalWidth = ImagesOf(normal.pages.front(), row.pixels).at(0).width;
            // Stays 0 if no large-print page shows "01", and the size comparison below then fails.
            double markSize = 0.0;
            std::size_t drawn = 0;
            for (const PdfPage& page : large.pages) {
                // One column: no divider, only the two rules (and the name fields' lines).
                for (const PdfLine& line : page.lines) {
                    EXPECT_NE(line.x1, line.x2) << "a vertical line at x " << line.x1;
                }
                for (const PdfImage& image : ImagesOf(page, row.pixels)) {
                    ++drawn;
                    EXPECT_GE(image.width, 1.5 * normalWidth - kTolerance);
                }
                for (const PdfText& text : TextsEqualTo(page, "01")) {
                    markSize = text.size;
                }
            }
            // Equal counts show that no image was lost to the larger print. The reference width
            // needed at least one normal image, so this also proves that the width check above
            // ran.
            EXPECT_EQ(drawn, CountImages(normal, row.pixels));
            // The numbers grow with the images.
            const std::vector<PdfText> normalNumber = TextsEqualTo(normal.pages.front(), "01");
            ASSERT_EQ(normalNumber.size(), 1u);
            EXPECT_GE(markSize, 1.5 * normalNumber.front().size);
            // The page number grows with the title block, leftwards from the rules' right end.
            const std::vector<PdfText> normalPage = TextsEqualTo(normal.pages.front(), "- 1 -");
            const std::vector<PdfText> largePage = TextsEqualTo(large.pages.front(), "- 1 -");
            ASSERT_EQ(normalPage.size(), 1u);
            ASSERT_EQ(largePage.size(), 1u);
            EXPECT_GE(largePage.front().size, 1.3 * normalPage.front().size);
            EXPECT_LT(largePage.front().x, normalPage.front().x);
            EXPECT_NEAR(largePage.front().y, normalPage.front().y, kTolerance);
        }
    }
}

} // namespace
} // namespace quorvane
