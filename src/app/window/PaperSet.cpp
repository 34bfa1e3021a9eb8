#include "app/window/PaperSet.h"

#include <algorithm>

namespace quorvane {

bool PaperSet::Adopt(const PaperRunResult& result, bool merge) {
    if (!result.refusal.empty() || result.cancelled) {
        return false;
    }
    for (const PaperResult& paper : result.papers) {
        if (paper.written) {
            papers[paper.kind] = paper;
            fresh.insert(paper.kind);
        }
    }
    if (!merge) {
        problems = result.problems;
    } else {
        for (const BuildProblem& problem : result.problems) {
            const bool listed = std::any_of(
                problems.begin(), problems.end(), [&problem](const BuildProblem& known) {
                    return known.kind == problem.kind && known.path == problem.path &&
                           known.message == problem.message;
                });
            if (!listed) {
                problems.push_back(problem);
            }
        }
    }
    title = result.title;
    return true;
}

std::vector<PaperKind> PaperSet::StaleKinds() const {
    std::vector<PaperKind> kinds;
    for (const PaperKind kind : kAllPaperKinds) {
        if (!IsFresh(kind)) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

QuestionSpan PaperSet::QuestionPlace(PaperKind kind, int questionNumber) const {
    const PaperResult* paper = Find(kind);
    if (paper == nullptr || questionNumber < 1 ||
        questionNumber > static_cast<int>(paper->questionSpans.size())) {
        return {};
    }
    return paper->questionSpans[static_cast<std::size_t>(questionNumber - 1)];
}

const PaperResult* PaperSet::Find(PaperKind kind) const {
    const auto found = papers.find(kind);
    return found != papers.end() ? &found->second : nullptr;
}

bool PaperSet::IsComplete() const {
    for (const PaperKind kind : kAllPaperKinds) {
        if (Find(kind) == nullptr) {
            return false;
        }
    }
    return true;
}

int PaperSet::QuestionPage(PaperKind kind, int questionNumber) const {
    const PaperResult* paper = Find(kind);
    if (paper == nullptr || questionNumber < 1 ||
        questionNumber > static_cast<int>(paper->questionPages.size())) {
        return 0;
    }
    return paper->questionPages[questionNumber - 1];
}

} // namespace quorvane
