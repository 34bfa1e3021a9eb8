#pragma once

#include "app/PaperRun.h"

#include <QWidget>

#include <vector>

class QListWidget;

namespace quorvane {

// The panel beside the pages that lists what the newest build could not use, one entry per
// finding. Choosing an entry about a question (a click or Enter) asks to show that question;
// the panel stays open beside the page. Escape or its close button hides it.
class ProblemsPanel : public QWidget {
    Q_OBJECT

public:
    explicit ProblemsPanel(QWidget* parent);

    void SetProblems(const std::vector<BuildProblem>& problems);
    QListWidget* List() const { return list; }

    // One entry's text: the question number, when there is one, and what went wrong.
    static QString EntryText(const BuildProblem& problem);

signals:
    // questionNumber is 1-based.
    void QuestionChosen(int questionNumber);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* list;
};

} // namespace quorvane
