/*
 * Offers the kinds of paper in a combo box, with the kind's number as each entry's data and its
 * label translated when the box is made. A choice is announced as a kind, read back from that
 * data.
 */
#include "app/window/PaperChoice.h"

#include <QSignalBlocker>

namespace quorvane {

PaperChoice::PaperChoice(QWidget* parent) : QComboBox(parent) {
    for (const PaperKind kind : kPaperKindsOfAll) {
        addItem(Label(kind), static_cast<int>(kind));
    }
    setToolTip(tr("The paper shown"));
    setAccessibleName(tr("Paper"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit PaperChosen(Chosen()); });
}

PaperKind PaperChoice::Chosen() const {
    return static_cast<PaperKind>(currentData().toInt());
}

void PaperChoice::ShowChosen(PaperKind kind) {
    // Holds back currentIndexChanged, and with it PaperChosen, so that showing a kind does not
    // come back as a user's choice.
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(static_cast<int>(kind)));
}

QString PaperChoice::Label(PaperKind kind) {
    switch (kind) {
    case PaperKind::Teacher:
        return tr("Teacher");
    case PaperKind::Student:
        return tr("Student");
    case PaperKind::Solutions:
        return tr("Solutions");
    case PaperKind::Key:
        return tr("Answer key");
    case PaperKind::AnswerSheet:
        return tr("Answer sheet");
    }
    return {};
}

} // namespace quorvane
