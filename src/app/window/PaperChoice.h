#pragma once

#include "app/PaperRun.h"

#include <QComboBox>

namespace quorvane {

// The toolbar's choice of paper: teacher, student, solutions and answer key, in that order.
class PaperChoice : public QComboBox {
    Q_OBJECT

public:
    explicit PaperChoice(QWidget* parent);

    PaperKind Chosen() const;
    // Shows kind as chosen without telling anyone.
    void ShowChosen(PaperKind kind);
    // The paper's name for the user.
    static QString Label(PaperKind kind);

signals:
    void PaperChosen(quorvane::PaperKind kind);
};

} // namespace quorvane
