#pragma once

#include "app/PaperRun.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvane {

// The papers the window can show and export: the newest written file of each kind, and what
// the newest run reported.
struct PaperSet {
    std::map<PaperKind, PaperResult> papers; // written papers only; with forms, form A's
    // With forms, every form's written papers by kind and form letter.
    std::map<std::pair<PaperKind, char>, PaperResult> formPapers;
    // The kinds written since the exam's files last changed.
    std::set<PaperKind> fresh;
    std::vector<BuildProblem> problems;
    std::string title; // UTF-8, as printed

    // Takes the run's written papers (an unwritten paper leaves the earlier file of its kind)
    // and its problems (with merge, adds those not listed yet to the earlier ones). A refused
    // or cancelled run changes nothing: false then.
    bool Adopt(const PaperRunResult& result, bool merge = false);
    // The exam's files changed: every paper is to be made again before it is shown anew.
    void MarkStale() { fresh.clear(); }
    bool IsFresh(PaperKind kind) const { return fresh.count(kind) != 0; }
    // The kinds not written since the last change, in their order.
    std::vector<PaperKind> StaleKinds() const;
    // The written paper of that kind; null when there is none.
    const PaperResult* Find(PaperKind kind) const;
    // The written paper of that kind and form; a kind written without forms (the teacher
    // paper) or form 0 gives Find(kind).
    const PaperResult* Find(PaperKind kind, char form) const;
    // Every written paper of the questions (kAllPaperKinds), in that order; with forms, each
    // kind's papers in form order.
    std::vector<const PaperResult*> QuestionPapers() const;
    // True when every kind of paper has been written.
    bool IsComplete() const;
    // The 1-based page on which question questionNumber (1-based) starts on that paper;
    // 0 when the paper or the question is unknown, or the question is not on it.
    // With form, the paper of that form (the question keeps its list number).
    int QuestionPage(PaperKind kind, int questionNumber, char form = 0) const;
    // Where question questionNumber (1-based) begins on that paper; page 0 when unknown.
    QuestionSpan QuestionPlace(PaperKind kind, int questionNumber, char form = 0) const;
};

} // namespace quorvane
