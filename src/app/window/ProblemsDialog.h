#pragma once

#include "app/PaperRun.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace quorvane {

// The list of what the newest build could not use, one entry per problem. Choosing an entry
// about a question (a click or Enter) asks to show that question.
class ProblemsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProblemsDialog(QWidget* parent);

    void SetProblems(const std::vector<BuildProblem>& problems);
    QListWidget* List() const { return list; }

    // One entry's text: the question number, when there is one, and what went wrong.
    static QString EntryText(const BuildProblem& problem);

signals:
    // questionNumber is 1-based.
    void QuestionChosen(int questionNumber);

private:
    QListWidget* list;
};

} // namespace quorvane
