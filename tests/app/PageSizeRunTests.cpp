// Every paper of the bundled sample, the answer sheet, every form's papers and the form map
// included, on each sheet size and in large print, as BuildPapers writes them: their page boxes,
// and which papers large print changes.
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "app/ListCheckRun.h"
#include "exam/SectionNames.h"
#include "layout/PageSize.h"
#include "layout/QuestionFlow.h"
#include "support/FlowRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    request.papers = {PaperKind::Teacher, PaperKind::Student, PaperKind::Solutions, PaperKind::Key,
                      PaperKind::AnswerSheet};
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
                const std::size_t expected = formCount == 0
                                                 ? request.papers.size()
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
                    EXPECT_EQ(
                        static_cast<int>(PageBoxes(testing::ReadFile(paper.outputPath)).size()),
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

// The list check's limits are where the papers asked for start to shrink a section: a section
// a little shorter than its limit is laid at its paper's scale, a little taller is shrunk.
TEST(PageSizeRun, TheListChecksLimitsAreWhereThePapersShrinkASection) {
    struct Row {
        const char* name;
        std::vector<PaperKind> papers;
        PageSize size;
        bool largePrint;
    };
    const Row rows[] = {
        {"the teacher paper", {PaperKind::Teacher}, PageSize::A4, false},
        {"the teacher paper on Letter", {PaperKind::Teacher}, PageSize::Letter, false},
        {"large print", {PaperKind::Student, PaperKind::Solutions}, PageSize::A4, true},
        {"large print on B4", {PaperKind::Student}, PageSize::B4, true},
        {"large print on Letter with the key",
         {PaperKind::Solutions, PaperKind::Key},
         PageSize::Letter,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaperRequest request;
        request.papers = row.papers;
        request.pageSize = row.size;
        request.largePrint = row.largePrint;
        const ListCheckLimits limits = RequestListCheckLimits(request, {});
        const auto limitOf = [&limits](std::string_view section) {
            const double own = section == kSectionQuestion  ? limits.sections.question
                               : section == kSectionAnswer  ? limits.sections.answer
                               : section == kSectionExplain ? limits.sections.explain
                                                            : limits.sections.text;
            return own > 0.0 ? own : limits.columnHeight;
        };
        for (const std::string_view section : {kSectionQuestion, kSectionAnswer, kSectionExplain}) {
            const double limit = limitOf(section);
            // The placement of the section's first image in the flow.
            const std::string placed =
                section == kSectionQuestion ? std::string(kSectionExam) : std::string(section);
            for (const double share : {0.97, 1.03}) {
                SCOPED_TRACE(std::string(section) + " at " + std::to_string(share));
                const auto height = static_cast<float>(limit * share);
                testing::SectionHeights heights{10.0f, 0.0f, 10.0f, 10.0f};
                (section == kSectionQuestion ? heights.exam
                 : section == kSectionAnswer ? heights.answer
                                             : heights.explain) = height;
                bool drawn = false;
                bool shrunk = false;
                for (const PaperKind kind : row.papers) {
                    const std::optional<PaperDescription> paper =
                        PaperDescriptionFor(request, kind);
                    ASSERT_TRUE(paper.has_value());
                    const auto step = std::find_if(
                        paper->steps.begin(), paper->steps.end(),
                        [section](const SectionStep& s) { return s.section == section; });
                    if (step == paper->steps.end()) {
                        continue;
                    }
                    drawn = true;
                    ExamList list;
                    list.push_back(testing::MakeQuestion(heights));
                    testing::FakePages pages;
                    LayOutQuestions(list, *paper, FlowOptions{true, true}, pages);
                    const SectionPlacement* placement = list[0]->GetPlacement(placed);
                    ASSERT_NE(placement, nullptr);
                    shrunk = shrunk || placement->scale < step->scale;
                }
                // Some paper shrinks it just over the limit, none just under.
                if (drawn) {
                    EXPECT_EQ(shrunk, share > 1.0);
                }
            }
        }
    }
    // A4 without large print: the teacher paper's column, as before, for every section.
    PaperRequest plain;
    const ListCheckLimits a4 = RequestListCheckLimits(plain, {});
    EXPECT_EQ(a4.columnHeight, PaperListCheckLimits().columnHeight);
    for (const double section :
         {a4.sections.text, a4.sections.question, a4.sections.answer, a4.sections.explain}) {
        EXPECT_EQ(section, a4.columnHeight);
    }
}

// A large-print run tells of a question its large print shrinks, which the plain run does not.
TEST(PageSizeRun, ALargePrintRunWarnsOfAQuestionItShrinks) {
    TempFolder program;
    TempFolder user;
    fs::create_directories(program.path / "qvd");
    // 2000 list units: 457.6 points, under a column of the plain paper, over one in large print.
    testing::WriteFile(program.path / "qvd" / "exam.txt",
                       R"({"exam_list":[{"exam_key":1,"answer_type_list":[{"answer_type":"sbj",)"
                       R"("exam_print_height":2000}]}]})");
    PaperRequest request;
    request.papers = {PaperKind::Student};
    request.programFolder = program.path.string();
    request.userFolder = user.path.string();
    const auto overColumn = [](const PaperRunResult& result) {
        std::vector<std::string> found;
        for (const BuildProblem& problem : result.problems) {
            if (problem.kind == BuildProblem::Kind::Check &&
                problem.message.find("taller than a column") != std::string::npos) {
                found.push_back(problem.message);
            }
        }
        return found;
    };
    EXPECT_TRUE(overColumn(BuildPapers(request)).empty());
    request.largePrint = true;
    const std::vector<std::string> large = overColumn(BuildPapers(request));
    ASSERT_EQ(large.size(), 1u);
    EXPECT_NE(large[0].find("2000 is 457.6 points, taller than a column (351.4 points)"),
              std::string::npos)
        << large[0];
}

} // namespace
} // namespace quorvane
