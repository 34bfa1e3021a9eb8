/*
 * Checks the line of text made from a library error's two numbers, the log that prints and
 * remembers such errors, and the callback that hands them in. Report prints at once and leaves
 * something pending, which a single TakePending call uses up. The output is read from a captured
 * stdout, so capturing has to start before the first report.
 */
#include "pdf/LibraryErrors.h"

#include "paper/ExamPaperComposer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

TEST(LibraryErrorsTest, LineFormat) {
    struct Row {
        std::string name;
        HPDF_STATUS errorNo;
        HPDF_STATUS detailNo;
        std::string expected;
    };
    // HPDF_STATUS is an unsigned long, 64 bits wide on some platforms: 0x100001017 must lose bit
    // 32 and print as 1017, whether the cast or the formatting drops it.
    const std::vector<Row> rows = {
        {"padded to four digits", 0x1F, 7, "ERROR: error_no=001F, detail_no=7\n"},
        {"upper-case hexadecimal", 0x103B, 0, "ERROR: error_no=103B, detail_no=0\n"},
        {"wider than four digits", 0x12345, 4294967295u,
         "ERROR: error_no=12345, detail_no=4294967295\n"},
        {"32 bits wide: higher bits dropped", static_cast<HPDF_STATUS>(0x100001017ull), 2,
         "ERROR: error_no=1017, detail_no=2\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LibraryErrorLine(row.errorNo, row.detailNo), row.expected);
    }
}

TEST(LibraryErrorsTest, LogPrintsRecordsAndClearsOnce) {
    LibraryErrorLog log;
    EXPECT_FALSE(log.TakePending(nullptr));
    ::testing::internal::CaptureStdout();
    log.Report(0x1017, 2);
    log.Report(0x1025, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: error_no=1017, detail_no=2\nERROR: error_no=1025, detail_no=0\n");
    EXPECT_EQ(log.Count(), 2u);
    // One take covers both reports, so the next one finds nothing.
    EXPECT_TRUE(log.TakePending(nullptr));
    EXPECT_FALSE(log.TakePending(nullptr));
}

TEST(LibraryErrorsTest, CallbackWithoutUserDataOnlyPrints) {
    ::testing::internal::CaptureStdout();
    ExamPaperComposer::ReportLibraryError(0x1F, 7, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: error_no=001F, detail_no=7\n");
}

} // namespace
} // namespace quorvane
