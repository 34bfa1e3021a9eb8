#pragma once

#include "layout/PageSize.h"

#include <QComboBox>

namespace quorvane {

// The toolbar's choice of the sheet every paper is printed on: A4, B4, A3 and Letter, in that
// order.
class PageSizeChoice : public QComboBox {
    Q_OBJECT

public:
    explicit PageSizeChoice(QWidget* parent);

    PageSize Chosen() const;
    // Shows size as chosen without telling anyone.
    void ShowChosen(PageSize size);

signals:
    void PageSizeChosen(quorvane::PageSize size);
};

} // namespace quorvane
