// Every paper of the bundled sample, the answer sheet included, on each sheet size and in large
// print, as BuildPapers writes them: their page boxes, and which papers large print changes.
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "layout/PageSize.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kSampleFolder = std::string(QUORVANE_SOURCE_DIR) + "/sample";
constexpr double kTolerance = 0.01;

// Width and height of every page's MediaBox, in the order written; the page dictionaries are
// not compressed.
std::vector<std::pair<double, double>> PageBoxes(const std::string& pdf) {
    static const std::regex box(
        R"(/MediaBox \[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    std::vector<std::pair<double, double>> boxes;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        boxes.emplace_back(std::stod(m[3]) - std::stod(m[1]), std::stod(m[4]) - std::stod(m[2]));
    }
    return boxes;
}

TEST(PageSizeRun, EveryPaperAndTheAnswerSheetFollowThePageSize) {
    for (const bool largePrint : {false, true}) {
        for (const PageSize size : kAllPageSizes) {
            SCOPED_TRACE(std::string(PageSizeName(size)) + (largePrint ? ", large print" : ""));
            TempFolder user;
            PaperRequest request;
            request.papers = {PaperKind::Teacher, PaperKind::Student, PaperKind::Solutions,
                              PaperKind::Key, PaperKind::AnswerSheet};
            request.programFolder = kSampleFolder;
            request.userFolder = user.path.string();
            request.pageSize = size;
            request.largePrint = largePrint;
            const PaperRunResult result = BuildPapers(request);
            EXPECT_EQ(result.refusal, "");
            EXPECT_TRUE(result.problems.empty());
            ASSERT_EQ(result.papers.size(), request.papers.size());
            const PageLayout sheet = PageLayoutOf(size);
            for (const PaperResult& paper : result.papers) {
                SCOPED_TRACE(std::string(PaperKindName(paper.kind)));
                EXPECT_TRUE(paper.written);
                const std::vector<std::pair<double, double>> boxes =
                    PageBoxes(testing::ReadFile(paper.outputPath));
                ASSERT_EQ(static_cast<int>(boxes.size()), paper.pageCount);
                for (const auto& [width, height] : boxes) {
                    EXPECT_NEAR(width, sheet.width, kTolerance);
                    EXPECT_NEAR(height, sheet.height, kTolerance);
                }
            }
        }
    }
}

TEST(PageSizeRun, LargePrintAddsPagesToTheStudentPaperAndSolutionsOnly) {
    TempFolder normalUser;
    TempFolder largeUser;
    PaperRequest request;
    request.papers = {PaperKind::Teacher, PaperKind::Student, PaperKind::Solutions, PaperKind::Key,
                      PaperKind::AnswerSheet};
    request.programFolder = kSampleFolder;
    request.userFolder = normalUser.path.string();
    const PaperRunResult normal = BuildPapers(request);
    request.userFolder = largeUser.path.string();
    request.largePrint = true;
    const PaperRunResult large = BuildPapers(request);
    ASSERT_EQ(normal.papers.size(), large.papers.size());
    for (std::size_t i = 0; i < normal.papers.size(); ++i) {
        const PaperKind kind = normal.papers[i].kind;
        SCOPED_TRACE(std::string(PaperKindName(kind)));
        const std::string normalBytes = testing::ReadFile(normal.papers[i].outputPath);
        const std::string largeBytes = testing::ReadFile(large.papers[i].outputPath);
        if (kind == PaperKind::Student || kind == PaperKind::Solutions) {
            EXPECT_GT(large.papers[i].pageCount, normal.papers[i].pageCount);
        } else if (kind != PaperKind::AnswerSheet) {
            // The teacher paper and the key keep their layout: the same file.
            EXPECT_EQ(largeBytes, normalBytes);
        } else {
            EXPECT_EQ(large.papers[i].pageCount, normal.papers[i].pageCount);
        }
    }
}

} // namespace
} // namespace quorvane
