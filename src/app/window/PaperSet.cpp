/*
 * Keeps the newest written papers and answers lookups by kind, form and question. Adopt takes in a
 * run's result; going stale only removes a kind from fresh, so the older paper can still be found
 * and exported until a new one replaces it.
 */
#include "app/window/PaperSet.h"

#include <algorithm>

namespace quorvane {

bool PaperSet::Adopt(const PaperRunResult& result, bool merge) {
    if (!result.refusal.empty() || result.cancelled) {
        return false;
    }
    for (const PaperResult& paper : result.papers) {
        if (!paper.written) {
            continue;
        }
        // With forms A and B, both are stored here, but only A goes on to stand for the kind and
        // make it fresh.
        if (paper.form != 0) {
            formPapers[{paper.kind, paper.form}] = paper;
        }
        if (paper.form == 0 || paper.form == 'A') {
            papers[paper.kind] = paper;
            fresh.insert(paper.kind);
        }
    }
    if (!merge) {
        // Replaced even by an empty list, so problems of an earlier run do not linger.
        problems = result.problems;
    } else {
        for (const BuildProblem& problem : result.problems) {
            // The same kind, path and message count as one problem, so merged runs do not repeat
            // it.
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

QuestionSpan PaperSet::QuestionPlace(PaperKind kind, int questionNumber, char form) const {
    const PaperResult* paper = Find(kind, form);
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

// Falls back to the kind's own paper for a form that was not written: asking for form 'C' when
// only A and B were ever written gives form A's.
const PaperResult* PaperSet::Find(PaperKind kind, char form) const {
    const auto found = formPapers.find({kind, form});
    return found != formPapers.end() ? &found->second : Find(kind);
}

std::vector<const PaperResult*> PaperSet::QuestionPapers() const {
    std::vector<const PaperResult*> found;
    for (const PaperKind kind : kAllPaperKinds) {
        // No growth after the inner loop means the kind has no papers by form, and its single
        // paper is taken instead.
        const std::size_t before = found.size();
        for (const auto& [key, paper] : formPapers) {
            if (key.first == kind) {
                found.push_back(&paper);
            }
        }
        if (found.size() == before && Find(kind) != nullptr) {
            found.push_back(Find(kind));
        }
    }
    return found;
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
