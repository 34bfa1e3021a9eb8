// Every paper of the bundled sample, the answer sheet, every form's papers and the form map
// included, on each sheet size and in large print, as BuildPapers writes them: their page boxes,
// and which papers large print changes.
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

// The PDF files a run wrote: its papers' and, with forms, the form map's.
std::vector<std::string> WrittenPdfs(const PaperRunResult& result) {
    std::vector<std::string> pdfs;
    for (const PaperResult& paper : result.papers) {
        EXPECT_TRUE(paper.written) << paper.outputPath;
        pdfs.push_back(paper.outputPath);
    }
    for (const std::string& path : result.formMapPaths) {
        if (path.ends_with(".pdf")) {
            pdfs.push_back(path);
        }
    }
    return pdfs;
}

// Every paper of the sample, without forms and with two (each form's student, solutions and
// key papers, the form map).
constexpr int kFormCounts[] = {0, 2};

PaperRequest EveryPaperRequest(const TempFolder& user, int formCount) {
    PaperRequest request;
    request.papers = {PaperKind::Teacher, PaperKind::Student, PaperKind::Solutions,
                      PaperKind::Key, PaperKind::AnswerSheet};
    request.programFolder = kSampleFolder;
    request.userFolder = user.path.string();
    request.formCount = formCount;
    return request;
}

TEST(PageSizeRun, EveryPaperFormPaperAndTheAnswerSheetFollowThePageSize) {
    for (const int formCount : kFormCounts) {
        for (const bool largePrint : {false, true}) {
            for (const PageSize size : kAllPageSizes) {
                SCOPED_TRACE(std::string(PageSizeName(size)) + (largePrint ? ", large print" : "") +
                             ", forms " + std::to_string(formCount));
                TempFolder user;
                PaperRequest request = EveryPaperRequest(user, formCount);
                request.pageSize = size;
                request.largePrint = largePrint;
                const PaperRunResult result = BuildPapers(request);
                EXPECT_EQ(result.refusal, "");
                EXPECT_TRUE(result.problems.empty());
                // Without forms one file per kind; with them the student, solutions and key
                // papers once per form, and the form map.
                const std::size_t expected =
                    formCount == 0 ? request.papers.size()
                                   : 2 + 3 * static_cast<std::size_t>(formCount) + 1;
                const std::vector<std::string> pdfs = WrittenPdfs(result);
                ASSERT_EQ(pdfs.size(), expected);
                const PageLayout sheet = PageLayoutOf(size);
                for (const std::string& pdf : pdfs) {
                    SCOPED_TRACE(pdf);
                    const std::vector<std::pair<double, double>> boxes =
                        PageBoxes(testing::ReadFile(pdf));
                    ASSERT_FALSE(boxes.empty());
                    for (const auto& [width, height] : boxes) {
                        EXPECT_NEAR(width, sheet.width, kTolerance);
                        EXPECT_NEAR(height, sheet.height, kTolerance);
                    }
                }
                for (const PaperResult& paper : result.papers) {
                    EXPECT_EQ(static_cast<int>(PageBoxes(testing::ReadFile(paper.outputPath)).size()),
                              paper.pageCount)
                        << paper.outputPath;
                }
            }
        }
    }
}

TEST(PageSizeRun, LargePrintAddsPagesToTheStudentPaperAndSolutionsOnly) {
    for (const int formCount : kFormCounts) {
        SCOPED_TRACE("forms " + std::to_string(formCount));
        TempFolder normalUser;
        TempFolder largeUser;
        PaperRequest request = EveryPaperRequest(normalUser, formCount);
        const PaperRunResult normal = BuildPapers(request);
        request.userFolder = largeUser.path.string();
        request.largePrint = true;
        const PaperRunResult large = BuildPapers(request);
        ASSERT_EQ(normal.papers.size(), large.papers.size());
        for (std::size_t i = 0; i < normal.papers.size(); ++i) {
            const PaperKind kind = normal.papers[i].kind;
            SCOPED_TRACE(std::string(PaperKindName(kind)) + " " +
                         std::string(1, normal.papers[i].form));
            EXPECT_EQ(large.papers[i].form, normal.papers[i].form);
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
        // The form map is a table like the key: large print leaves it as it is.
        ASSERT_EQ(normal.formMapPaths.size(), large.formMapPaths.size());
        for (std::size_t i = 0; i < normal.formMapPaths.size(); ++i) {
            EXPECT_EQ(testing::ReadFile(large.formMapPaths[i]),
                      testing::ReadFile(normal.formMapPaths[i]));
        }
    }
}

} // namespace
} // namespace quorvane
