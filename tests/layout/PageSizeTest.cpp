// The sheets a paper is drawn on, and the flow on sheets of other heights and in large print.
#include "layout/PageSize.h"

#include "layout/DrawnImages.h"
#include "layout/FormMapLayout.h"
#include "layout/PaperDescription.h"
#include "layout/PaperGeometry.h"
#include "layout/PaperStyle.h"
#include "layout/QuestionFlow.h"
#include "support/FlowRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::FakePages;
using testing::MakeQuestion;
using testing::SectionHeights;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr FlowOptions kAll{true, true};

TEST(PageSizeTest, SheetsAndTheirNames) {
    struct Row {
        PageSize size;
        std::vector<std::string> names; // each read back as the size
        double width, height;           // PDF points
    };
    const Row rows[] = {
        {PageSize::A4, {"A4", "a4"}, kPageWidth, kPageHeight},
        {PageSize::B4, {"B4", "b4"}, 257 * kPointsPerMillimetre, 364 * kPointsPerMillimetre},
        {PageSize::A3, {"A3", "a3"}, 297 * kPointsPerMillimetre, 420 * kPointsPerMillimetre},
        {PageSize::Letter, {"Letter", "LETTER", "letter"}, 612.0, 792.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.names.front());
        EXPECT_EQ(PageSizeName(row.size), row.names.front());
        for (const std::string& name : row.names) {
            EXPECT_EQ(PageSizeFromName(name), row.size) << name;
        }
        const PageLayout sheet = PageLayoutOf(row.size);
        EXPECT_NEAR(sheet.width, row.width, 1e-9);
        EXPECT_NEAR(sheet.height, row.height, 1e-9);
        // Everything grows by the ratio of the widths; the height left over moves the top.
        EXPECT_NEAR(sheet.scale, row.width / kPageWidth, 1e-12);
        EXPECT_NEAR(sheet.UnitHeight(), row.height / sheet.scale, 1e-9);
        EXPECT_NEAR(sheet.TopLift(), sheet.UnitHeight() - kPageHeight, 1e-9);
    }
    // A4 is the fixed page exactly, so that its papers are the same to the last bit.
    const PageLayout a4 = PageLayoutOf(PageSize::A4);
    EXPECT_EQ(a4.scale, 1.0);
    EXPECT_EQ(a4.TopLift(), 0.0);
    EXPECT_LT(PageLayoutOf(PageSize::Letter).TopLift(), -70.0); // relatively shorter than A4
    EXPECT_GT(PageLayoutOf(PageSize::B4).TopLift(), 0.0);       // relatively taller
    for (const char* refused : {"A5", "B5", "", "A4 ", "legal"}) {
        EXPECT_EQ(PageSizeFromName(refused), std::nullopt) << refused;
    }
}

TEST(PageSizeTest, ColumnsStartBelowTheSheetsTop) {
    for (const PageSize size : kAllPageSizes) {
        SCOPED_TRACE(std::string(PageSizeName(size)));
        const PaperDescription paper = OnPage(StudentPaper(), size);
        const double lift = paper.page.TopLift();
        EXPECT_EQ(ColumnTop(1, paper), static_cast<float>(kFirstPageColumnTop + lift));
        EXPECT_EQ(ColumnTop(2, paper), static_cast<float>(kColumnTop + lift));
        const PageTops later = PageTopsOf(paper, false);
        EXPECT_NEAR(later.topRuleY, kTopRuleY + lift, 1e-9);
        EXPECT_NEAR(later.dividerTop, kDividerTop + lift, 1e-9);
        // The title block keeps its distance from the sheet's top edge.
        const TitleBlockPlaces places = TitleBlockPlacesOf(paper);
        EXPECT_NEAR(paper.page.UnitHeight() - places.titleY, kPageHeight - kTitleY, 1e-9);
    }
    EXPECT_EQ(ColumnTop(1, OnPage(TeacherPaper(), PageSize::A4)), ColumnTop(1));
    EXPECT_EQ(ColumnTop(3, OnPage(TeacherPaper(), PageSize::A4)), ColumnTop(3));
}

TEST(PageSizeTest, ARelativelyShorterSheetHoldsLessInAColumn) {
    // Two 300-point questions share a later page's column on A4 (703 points), not on Letter
    // (about 631).
    struct Row {
        PageSize size;
        int secondColumn; // the column of question 4, the second on page 2
    };
    for (const Row row : {Row{PageSize::A4, 0}, Row{PageSize::B4, 0}, Row{PageSize::Letter, 1}}) {
        SCOPED_TRACE(std::string(PageSizeName(row.size)));
        const PaperDescription paper = OnPage(StudentPaper(), row.size);
        ExamList list;
        for (int i = 0; i < 6; ++i) {
            list.push_back(MakeQuestion(SectionHeights{300.0f}));
        }
        FakePages pages;
        LayOutQuestions(list, paper, kAll, pages);
        // Questions 1 and 2 take the first page's two columns, shorter for the title block.
        const SectionPlacement* third = list[2]->GetPlacement("exam");
        const SectionPlacement* fourth = list[3]->GetPlacement("exam");
        ASSERT_NE(third, nullptr);
        ASSERT_NE(fourth, nullptr);
        EXPECT_EQ(third->pageNumber, 2);
        EXPECT_EQ(fourth->pageNumber, 2);
        EXPECT_EQ(ColumnOf(*paper.grid, fourth->x), row.secondColumn);
        for (const auto& question : list) {
            const SectionPlacement* exam = question->GetPlacement("exam");
            ASSERT_NE(exam, nullptr);
            EXPECT_GE(static_cast<double>(exam->y), kBottomLimit);
            EXPECT_LE(exam->y + question->GetPrintHeight("exam") * exam->scale,
                      ColumnTop(exam->pageNumber, paper));
        }
    }
}

// The drawn width of each block, by question and section.
std::vector<double> DrawnWidths(const ExamList& list, const PaperDescription& paper) {
    std::vector<double> widths;
    for (const DrawnBlock& block : DrawnBlocks(list, paper)) {
        widths.push_back(block.width * block.placement->scale);
    }
    return widths;
}

TEST(PageSizeTest, LargePrintIsOneColumnOfImagesTwiceAsWide) {
    struct Row {
        const char* name;
        const PaperDescription* normal;
        const PaperDescription* large;
    };
    const Row rows[] = {
        {"student", &StudentPaper(), &LargePrintStudentPaper()},
        {"solutions", &SolutionsPaper(), &LargePrintSolutionsPaper()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto build = [](ExamList& list) {
            list.clear();
            list.push_back(MakeQuestion({60.0f, 30.0f, 20.0f, 40.0f}, 3, 50));
            list.push_back(MakeQuestion({90.0f, 0.0f, 25.0f, 60.0f}));
            list.push_back(MakeQuestion({520.0f, 0.0f, 30.0f, 300.0f})); // shrunk in large print
            for (int i = 0; i < 8; ++i) {
                list.push_back(MakeQuestion({70.0f + 10.0f * i, 20.0f, 10.0f, 30.0f}));
            }
        };
        ExamList normal;
        build(normal);
        FakePages normalPages;
        LayOutQuestions(normal, *row.normal, kAll, normalPages);
        ExamList large;
        build(large);
        FakePages largePages;
        LayOutQuestions(large, *row.large, kAll, largePages);

        EXPECT_EQ(row.large->grid->count, 1);
        EXPECT_GT(largePages.count, normalPages.count);
        const std::vector<double> normalWidths = DrawnWidths(normal, *row.normal);
        const std::vector<double> largeWidths = DrawnWidths(large, *row.large);
        ASSERT_EQ(largeWidths.size(), normalWidths.size());
        const std::vector<DrawnBlock> blocks = DrawnBlocks(large, *row.large);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const DrawnBlock& block = blocks[i];
            SCOPED_TRACE("question " + std::to_string(block.question + 1) + " " +
                         std::string(block.section));
            const SectionPlacement& placement = *block.placement;
            EXPECT_EQ(ColumnOf(*row.large->grid, placement.x), 0);
            // Inside the rules and above the bottom rule, below the column's top.
            EXPECT_GE(placement.x, kLeftColumnEdge - 1e-3);
            EXPECT_LE(placement.x + largeWidths[i], kRuleRight + 1e-3);
            EXPECT_GE(static_cast<double>(placement.y), kBottomLimit);
            EXPECT_LE(placement.y + block.height * placement.scale,
                      ColumnTop(placement.pageNumber, *row.large));
            if (placement.scale == row.large->steps.front().scale ||
                placement.scale == row.large->steps.back().scale) {
                EXPECT_GE(largeWidths[i], 1.5 * normalWidths[i]);
            }
        }
    }
}

TEST(PageSizeTest, LargePrintMarksAndTitleGrowTogether) {
    const PaperDescription& large = LargePrintStudentPaper();
    const PaperDescription& normal = StudentPaper();
    EXPECT_GE(large.marks.numberSize, 1.5f * normal.marks.numberSize);
    EXPECT_GE(large.marks.scale, 1.5);
    EXPECT_GE(large.title.scale, 1.2f);
    // The larger title and subtitle stand lower, still above the name fields and the rule.
    const TitleBlockPlaces places = TitleBlockPlacesOf(large);
    const double subtitleSize = 12.0 * large.title.scale;
    EXPECT_LT(places.titleY, kTitleY);
    EXPECT_LT(places.subtitleY,
              places.titleY - 30.0 * large.title.scale * 0.2 - subtitleSize * 0.8);
    EXPECT_GT(places.nameFieldsY, PageTopsOf(large, true).topRuleY);
    EXPECT_LT(places.nameFieldsY + 11.0 * large.title.scale, places.subtitleY - subtitleSize * 0.2);
}

// A form's box and the form map's table stand where the title block and the rules do on every
// sheet, in large print too: inside the sheet, beside the title, above the name fields.
TEST(PageSizeTest, FormBoxAndFormMapStandWithTheTitleBlockOnEverySheet) {
    struct Paper {
        const char* name;
        const PaperDescription& (*description)();
    };
    const Paper papers[] = {{"student", &StudentPaper},
                            {"solutions", &SolutionsPaper},
                            {"key", &KeyPaper},
                            {"large-print student", &LargePrintStudentPaper},
                            {"large-print solutions", &LargePrintSolutionsPaper}};
    for (const PageSize size : kAllPageSizes) {
        for (const Paper& each : papers) {
            SCOPED_TRACE(std::string(PageSizeName(size)) + ", " + each.name);
            const PaperDescription paper = OnPage(each.description(), size);
            const FormBoxPlace box = FormBoxPlaceOf(paper);
            const TitleBlockPlaces places = TitleBlockPlacesOf(paper);
            const float scale = paper.title.scale;
            EXPECT_NEAR(box.left + box.width, kRuleRight, 1e-9);
            EXPECT_NEAR(kTitleX + box.titleMaxWidth + kFormBoxGap, box.left, 1e-9);
            // Spans the title and the subtitle, inside the sheet's top.
            EXPECT_LT(box.bottom, places.subtitleY);
            EXPECT_GT(box.bottom + box.height, places.titleY);
            EXPECT_LT(box.bottom + box.height, paper.page.UnitHeight());
            // Above the name fields and the first page's top rule.
            EXPECT_GT(box.bottom, places.nameFieldsY + kNameFieldFontSize * scale);
            EXPECT_GT(box.bottom, PageTopsOf(paper, true).topRuleY);
            // The label fits its box.
            EXPECT_LT(box.labelSize, box.height);
        }
        SCOPED_TRACE(std::string(PageSizeName(size)) + ", form map");
        const PaperDescription map = OnPage(FormMapPaper(), size);
        const double lift = map.page.TopLift();
        for (const std::int32_t page : {1, 2}) {
            EXPECT_LT(FormMapHeaderTop(page, lift), PageTopsOf(map, page == 1).topRuleY);
        }
        for (const std::vector<double>& heights :
             {std::vector<double>(80, 10.0), std::vector<double>{5.0, 2000.0, 5.0}}) {
            for (const FormMapRow& row : LayOutFormMapRows(heights, lift)) {
                EXPECT_LE(row.top, FormMapHeaderTop(row.page, lift) - kFormMapHeaderHeight);
                EXPECT_GE(row.bottom, kBottomRuleY);
            }
        }
    }
    // On A4 nothing moves.
    EXPECT_EQ(FormMapHeaderTop(1, OnPage(FormMapPaper(), PageSize::A4).page.TopLift()),
              FormMapHeaderTop(1));
    const FormBoxPlace a4 = FormBoxPlaceOf(StudentPaper());
    EXPECT_EQ(a4.bottom, kFormBoxBottom);
    EXPECT_EQ(a4.titleMaxWidth, kFormTitleMaxWidth);
}

} // namespace
} // namespace quorvane
