#include "layout/DrawnImages.h"

#include "exam/SectionNames.h"

#include <unordered_set>

namespace quorvane {

std::vector<std::string> UniqueInOrder(std::vector<std::string> paths) {
    std::unordered_set<std::string> seen;
    std::erase_if(paths, [&seen](const std::string& path) { return !seen.insert(path).second; });
    return paths;
}

// Follows ExamPaperComposer::DrawQuestions step by step.
std::vector<std::string> DrawnImagePaths(const ExamList& examList, bool showAnswers,
                                         bool showExplanations, const std::string& sideMark) {
    std::vector<std::string> paths;
    auto add = [&paths](const std::string& path, const SectionPlacement* placement) {
        if (placement != nullptr && placement->page != nullptr && !path.empty()) {
            paths.push_back(path);
        }
    };
    for (const auto& question : examList) {
        if (question == nullptr) {
            continue;
        }
        if (question->textKey > 0) {
            add(question->textImagePath, question->GetPlacement(kSectionText));
        }
        const SectionPlacement* exam = question->GetPlacement(kSectionExam);
        if (exam == nullptr) {
            continue;
        }
        add(question->examImagePath, exam);
        add(sideMark, exam);
        add(question->objectiveImagePath, question->GetPlacement(kSectionObj));
        if (showAnswers) {
            add(question->answerImagePath, question->GetPlacement(kSectionAnswer));
        }
        if (showExplanations) {
            add(question->explainImagePath, question->GetPlacement(kSectionExplain));
        }
    }
    return paths;
}

} // namespace quorvane
