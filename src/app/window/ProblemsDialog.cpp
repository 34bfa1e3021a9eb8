/*
 * Shows the problems of a build as a list and reports which question the user picks. SetProblems
 * replaces all entries, taking each text from EntryText and storing the question number in the
 * item. A click or activation reads that number back and emits QuestionChosen, so the dialog keeps
 * no copy of the problems.
 */
#include "app/window/ProblemsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The question number of an entry, kept in the item for a click.
constexpr int kQuestionRole = Qt::UserRole;
constexpr QSize kInitialSize(760, 360);

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

ProblemsDialog::ProblemsDialog(QWidget* parent) : QDialog(parent), list(new QListWidget(this)) {
    setWindowTitle(tr("Problems"));
    auto* hint = new QLabel(tr("Click a question's entry to show its page."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    // Paths are long: an entry wraps rather than hiding its end.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAlternatingRowColors(true);
    resize(kInitialSize);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An entry that is not about a question has no positive number, and choosing it does nothing.
    const auto choose = [this](QListWidgetItem* item) {
        const int number = item->data(kQuestionRole).toInt();
        if (number > 0) {
            emit QuestionChosen(number);
        }
    };
    connect(list, &QListWidget::itemClicked, this, choose);
    // Activation covers the Enter key. A double click can raise both signals, so a receiver may
    // get the same number more than once.
    connect(list, &QListWidget::itemActivated, this, choose);
}

QString ProblemsDialog::EntryText(const BuildProblem& problem) {
    QString what;
    switch (problem.kind) {
    case BuildProblem::Kind::Image:
        what = tr("Cannot load the image %1").arg(Text(problem.path));
        break;
    case BuildProblem::Kind::Save:
        what = tr("Cannot write the paper %1").arg(Text(problem.path));
        break;
    case BuildProblem::Kind::List:
        // Both texts go in with one call, so a "%2" inside the path is not taken for a
        // placeholder.
        what = tr("Exam list %1: %2").arg(Text(problem.path), Text(problem.message));
        break;
    case BuildProblem::Kind::Check:
    case BuildProblem::Kind::Pages:
        what = Text(problem.message);
        break;
    }
    return problem.questionNumber > 0 ? tr("Question %1: %2").arg(problem.questionNumber).arg(what)
                                      : what;
}

void ProblemsDialog::SetProblems(const std::vector<BuildProblem>& problems) {
    list->clear();
    for (const BuildProblem& problem : problems) {
        // Giving the list as parent appends the item and hands it over; clear() deletes it on the
        // next call.
        auto* item = new QListWidgetItem(EntryText(problem), list);
        item->setData(kQuestionRole, problem.questionNumber);
        item->setToolTip(Text(problem.message));
    }
}

} // namespace quorvane
