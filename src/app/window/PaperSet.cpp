#include "app/window/PaperSet.h"

namespace quorvane {

bool PaperSet::Adopt(const PaperRunResult& result) {
    if (!result.refusal.empty() || result.cancelled) {
        return false;
    }
    for (const PaperResult& paper : result.papers) {
        if (!paper.written) {
            continue;
        }
        if (paper.form != 0) {
            formPapers[{paper.kind, paper.form}] = paper;
        }
        if (paper.form == 0 || paper.form == 'A') {
            papers[paper.kind] = paper;
        }
    }
    problems = result.problems;
    title = result.title;
    return true;
}

const PaperResult* PaperSet::Find(PaperKind kind) const {
    const auto found = papers.find(kind);
    return found != papers.end() ? &found->second : nullptr;
}

const PaperResult* PaperSet::Find(PaperKind kind, char form) const {
    const auto found = formPapers.find({kind, form});
    return found != formPapers.end() ? &found->second : Find(kind);
}

bool PaperSet::IsComplete() const {
    for (const PaperKind kind : kAllPaperKinds) {
        if (Find(kind) == nullptr) {
            return false;
        }
    }
    return true;
}

int PaperSet::QuestionPage(PaperKind kind, int questionNumber, char form) const {
    const PaperResult* paper = Find(kind, form);
    if (paper == nullptr || questionNumber < 1 ||
        questionNumber > static_cast<int>(paper->questionPages.size())) {
        return 0;
    }
    return paper->questionPages[questionNumber - 1];
}

} // namespace quorvane
