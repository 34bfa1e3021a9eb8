/*
 * Offers one combo box entry per sheet size, with the size's number as the entry's data, so
 * reading and showing a choice go by value and not by row.
 */
#include "app/window/PageSizeChoice.h"

#include <QSignalBlocker>

namespace quorvane {

PageSizeChoice::PageSizeChoice(QWidget* parent) : QComboBox(parent) {
    // The sizes' own names, the same in every language.
    for (const PageSize size : kAllPageSizes) {
        const std::string_view name = PageSizeName(size);
        addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                static_cast<int>(size));
    }
    setToolTip(tr("The sheet every paper is printed on; a larger sheet enlarges the paper"));
    setAccessibleName(tr("Page size"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Connected after the entries are in, since adding the first one already moves the current
    // index from -1 to 0.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit PageSizeChosen(Chosen()); });
}

PageSize PageSizeChoice::Chosen() const {
    return static_cast<PageSize>(currentData().toInt());
}

void PageSizeChoice::ShowChosen(PageSize size) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(static_cast<int>(size)));
}

} // namespace quorvane
