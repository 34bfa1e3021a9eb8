/*
 * Works out which image blocks a paper draws and which files they need, in drawing order.
 * DrawnBlocks walks the exam list and, for each question, the paper's steps; DrawnImagePaths
 * flattens the resulting blocks into file paths, and UniqueInOrder can thin such a list. The
 * blocks point into the question records, so those must outlive them.
 */
#include "layout/DrawnImages.h"

#include "exam/SectionNames.h"

#include <unordered_set>

namespace quorvane {

namespace {

const std::string& ImagePath(const CExamInfo& question, std::string_view section) {
    if (section == kSectionExam) {
        return question.examImagePath;
    }
    if (section == kSectionObj) {
        return question.objectiveImagePath;
    }
    if (section == kSectionText) {
        return question.textImagePath;
    }
    if (section == kSectionAnswer) {
        return question.answerImagePath;
    }
    // Any section other than the four above gets the explanation's image.
    return question.explainImagePath;
}

} // namespace

std::vector<std::string> UniqueInOrder(std::vector<std::string> paths) {
    std::unordered_set<std::string> seen;
    // insert reports false for a path already seen, which marks the later copy for removal. The
    // set is captured by reference so that copies of the predicate share it.
    std::erase_if(paths, [&seen](const std::string& path) { return !seen.insert(path).second; });
    return paths;
}

std::vector<DrawnBlock> DrawnBlocks(const ExamList& examList, const PaperDescription& paper) {
    std::vector<DrawnBlock> blocks;
    // Empty records are skipped but still counted, so DrawnBlock::question stays an index into
    // examList.
    for (std::size_t index = 0; index < examList.size(); ++index) {
        const CExamInfo* question = examList[index].get();
        if (question == nullptr) {
            continue;
        }
        auto add = [&](std::string_view section, const SectionStep& step, bool carriesMarks) {
            const SectionPlacement* placement = question->GetPlacement(section);
            if (placement != nullptr && placement->page != nullptr) {
                blocks.push_back(DrawnBlock{index, section, &ImagePath(*question, section),
                                            placement, step.width,
                                            question->GetPrintHeight(section), carriesMarks});
            }
        };
        for (const SectionStep& step : paper.steps) {
            // One question step yields two blocks, and only the first may carry the marks, or they
            // would be drawn twice.
            if (step.section == kSectionQuestion) {
                // Only a missing placement ends the question's steps; one without a page is merely
                // skipped by add. Blocks added by earlier steps stay.
                if (question->GetPlacement(kSectionExam) == nullptr) {
                    break; // a question not laid out: nothing after its text is drawn
                }
                add(kSectionExam, step, step.carriesMarks);
                add(kSectionObj, step, false);
            } else {
                add(step.section, step, step.carriesMarks);
            }
        }
    }
    return blocks;
}

std::vector<std::string> DrawnImagePaths(std::span<const DrawnBlock> blocks,
                                         const PaperDescription& paper,
                                         const std::string& sideMarkPath) {
    std::vector<std::string> paths;
    for (const DrawnBlock& block : blocks) {
        if (!block.path->empty()) {
            paths.push_back(*block.path);
        }
        // Tested apart from the block's own path: a block without an image still needs its side
        // mark.
        if (block.carriesMarks && paper.marks.sideMark && !sideMarkPath.empty()) {
            paths.push_back(sideMarkPath);
        }
    }
    return paths;
}

} // namespace quorvane
