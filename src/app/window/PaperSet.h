#pragma once

#include "app/PaperRun.h"

#include <map>
#include <string>
#include <vector>

namespace quorvane {

// The papers the window can show and export: the newest written file of each kind, and what
// the newest run reported.
struct PaperSet {
    std::map<PaperKind, PaperResult> papers; // written papers only; with forms, form A's
    // With forms, every form's written papers by kind and form letter.
    std::map<std::pair<PaperKind, char>, PaperResult> formPapers;
    std::vector<BuildProblem> problems;
    std::string title; // UTF-8, as printed

    // Takes the run's written papers (an unwritten paper leaves the earlier file of its kind)
    // and its problems. A refused or cancelled run changes nothing: false then.
    bool Adopt(const PaperRunResult& result);
    // The written paper of that kind; null when there is none.
    const PaperResult* Find(PaperKind kind) const;
    // The written paper of that kind and form; a kind written without forms (the teacher
    // paper) or form 0 gives Find(kind).
    const PaperResult* Find(PaperKind kind, char form) const;
    // True when every kind of paper has been written.
    bool IsComplete() const;
    // The 1-based page on which question questionNumber (1-based) starts on that paper;
    // 0 when the paper or the question is unknown, or the question is not on it.
    // With form, the paper of that form (the question keeps its list number).
    int QuestionPage(PaperKind kind, int questionNumber, char form = 0) const;
};

} // namespace quorvane
