/*
 * Finds the pages a question's blocks landed on and, from them, the first question that reaches a
 * given page. PagesOf folds the page numbers of the placed sections into a lowest and a highest;
 * FirstQuestionPlacedFrom compares only the highest.
 */
#include "layout/DroppedQuestions.h"

#include "exam/SectionNames.h"

#include <algorithm>
#include <string_view>

namespace quorvane {

namespace {

constexpr std::string_view kPlacedSections[] = {kSectionText, kSectionExam, kSectionObj,
                                                kSectionAnswer, kSectionExplain};

} // namespace

PlacedPages PagesOf(const CExamInfo& question) {
    PlacedPages pages;
    for (const std::string_view section : kPlacedSections) {
        if (const SectionPlacement* placement = question.GetPlacement(section)) {
            // A first of 0 means nothing found yet; sections on pages 3 and 2 end as first 2, last
            // 3.
            if (pages.first == 0 || placement->pageNumber < pages.first) {
                pages.first = placement->pageNumber;
            }
            pages.last = std::max(pages.last, placement->pageNumber);
        }
    }
    return pages;
}

int FirstQuestionPlacedFrom(const ExamList& examList, std::int32_t pageNumber) {
    if (pageNumber <= 0) {
        return 0;
    }
    for (std::size_t index = 0; index < examList.size(); ++index) {
        if (examList[index] != nullptr && PagesOf(*examList[index]).last >= pageNumber) {
            return static_cast<int>(index + 1);
        }
    }
    return 0;
}

} // namespace quorvane
