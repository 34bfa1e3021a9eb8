/*
 * Prints a small PDF through PrintPdfDocument into another PDF, then loads the result to count its
 * pages and look for ink. No real printer is needed, as the output format of QPrinter is set to a
 * file.
 */
#include "app/window/PdfPrinting.h"

#include "WindowTestSupport.h"

#include <QPdfDocument>
#include <QPrinter>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

TEST(PdfPrinting, PrintsEveryPageOrTheChosenRange) {
    TempFolder temp;
    const fs::path source = temp.path / "paper.pdf";
    testing::WritePdf(source, 3);
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(source.string())), QPdfDocument::Error::None);

    struct Row {
        const char* name;
        int fromPage; // 0: all pages
        int toPage;
        int expectedPages;
    };
    // Page numbers count from 1 and the source has three pages. Pages 3 to 9 give only page 3,
    // while 5 to 9, wholly outside, still gives one page and not none.
    const Row rows[] = {
        {"all pages", 0, 0, 3},
        {"pages 2 to 3", 2, 3, 2},
        {"range past the end", 3, 9, 1},
        {"range starting past the end", 5, 9, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path printed = temp.path / (std::string(row.name) + ".pdf");
        // A new printer for each row keeps one row's range out of the next; the first row relies
        // on the default of printing all pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed.string()));
        printer.setFullPage(true);
        if (row.fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(row.fromPage, row.toPage);
        }
        ASSERT_TRUE(PrintPdfDocument(document, printer));
        QPdfDocument result;
        ASSERT_EQ(result.load(QString::fromStdString(printed.string())), QPdfDocument::Error::None);
        EXPECT_EQ(result.pageCount(), row.expectedPages);
        // The printed sheet carries the page's ink.
        EXPECT_GT(testing::InkPixelCount(result.render(0, QSize(210, 297))), 0);
    }
}

TEST(PdfPrinting, ADocumentWithoutPagesPrintsNothing) {
    QPdfDocument empty;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    TempFolder temp;
    printer.setOutputFileName(QString::fromStdString((temp.path / "out.pdf").string()));
    // The refusal must come before output begins, as no file may be left behind.
    EXPECT_FALSE(PrintPdfDocument(empty, printer));
    EXPECT_FALSE(fs::exists(temp.path / "out.pdf"));
}

} // namespace
} // namespace quorvane
