/*
 * Finds the first question in list order with a section placed on or after a given page, testing
 * its placements section by section.
 */
#include "paper/DroppedQuestions.h"

#include "exam/SectionNames.h"

#include <string_view>

namespace quorvane {

namespace {

constexpr std::string_view kPlacedSections[] = {kSectionText, kSectionExam, kSectionObj,
                                                kSectionAnswer, kSectionExplain};

bool PlacedFrom(const CExamInfo& question, std::int32_t pageNumber) {
    for (const std::string_view section : kPlacedSections) {
        const SectionPlacement* placement = question.GetPlacement(section);
        if (placement != nullptr && placement->pageNumber >= pageNumber) {
            return true;
        }
    }
    return false;
}

} // namespace

int FirstQuestionPlacedFrom(const ExamList& examList, std::int32_t pageNumber) {
    // Page 0 means no page was refused; without this test every placed question would match.
    if (pageNumber <= 0) {
        return 0;
    }
    for (std::size_t index = 0; index < examList.size(); ++index) {
        if (examList[index] != nullptr && PlacedFrom(*examList[index], pageNumber)) {
            // Null entries keep their number: a match at index 2 gives 3 even if index 0 is null.
            return static_cast<int>(index + 1);
        }
    }
    return 0;
}

} // namespace quorvane
