/*
 * Lists a build's findings in a panel that can be hidden, and reports the question the user picks.
 * SetProblems rebuilds the list from EntryText, which takes most wordings from the helpers for
 * list problems, and stores each question number in its item. Clicks and activations read the
 * number back from there and emit QuestionChosen. Hiding the panel leaves the entries in place.
 */
#include "app/window/ProblemsPanel.h"

#include "app/window/ListProblemText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The question number of an entry, kept in the item for a click.
constexpr int kQuestionRole = Qt::UserRole;
// The panel's width when it first opens, pixels; the splitter lets the user change it.
constexpr int kInitialWidth = 360;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

ProblemsPanel::ProblemsPanel(QWidget* parent) : QWidget(parent), list(new QListWidget(this)) {
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(tr("Things to check")), this);
    auto* close = new QToolButton(this);
    close->setText(tr("Close"));
    close->setToolTip(tr("Hide this list (Esc)"));
    close->setAutoRaise(true);
    auto* hint = new QLabel(tr("Click a question's entry to show it on the page."), this);
    hint->setWordWrap(true);
    auto* head = new QHBoxLayout;
    head->addWidget(title, 1);
    head->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(hint);
    layout->addWidget(list, 1);
    // Paths are long: an entry wraps rather than hiding its end.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAlternatingRowColors(true);
    resize(kInitialWidth, height());

    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // Entries without a positive question number stay silent when chosen.
    const auto choose = [this](QListWidgetItem* item) {
        const int number = item->data(kQuestionRole).toInt();
        if (number > 0) {
            emit QuestionChosen(number);
        }
    };
    connect(list, &QListWidget::itemClicked, this, choose);
    connect(list, &QListWidget::itemActivated, this, choose);
}

// A key the list does not use comes up to this parent widget, so Escape works while the list has
// the focus. Other keys go on to the base class.
void ProblemsPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ProblemsPanel::EntryText(const BuildProblem& problem) {
    QString what;
    switch (problem.kind) {
    case BuildProblem::Kind::Image:
        what = tr("Cannot load the image %1").arg(Text(problem.path));
        break;
    case BuildProblem::Kind::Save:
        what = tr("Cannot write the paper %1").arg(Text(problem.path));
        break;
    case BuildProblem::Kind::List:
        what = ListProblemText(problem.listProblem, Text(problem.path));
        break;
    case BuildProblem::Kind::Check:
        what = ListWarningText(problem.warning);
        break;
    // Returns at once, since the common ending would name the question a second time.
    case BuildProblem::Kind::Pages:
        // Names the question itself.
        return PageLimitText(problem.questionNumber);
    }
    // The text goes in last, so a percent sign and digit in a path are not replaced by the number.
    return problem.questionNumber > 0 ? tr("Question %1: %2").arg(problem.questionNumber).arg(what)
                                      : what;
}

void ProblemsPanel::SetProblems(const std::vector<BuildProblem>& problems) {
    list->clear();
    for (const BuildProblem& problem : problems) {
        // The list owns the item from here on, and clear() deletes it at the next build.
        auto* item = new QListWidgetItem(EntryText(problem), list);
        item->setData(kQuestionRole, problem.questionNumber);
        item->setToolTip(item->text());
    }
}

} // namespace quorvane
