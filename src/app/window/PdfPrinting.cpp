#include "app/window/PdfPrinting.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>

namespace quorvane {

namespace {

constexpr qreal kPointsPerInch = 72.0;

} // namespace

bool PrintPdfDocument(QPdfDocument& document, QPrinter& printer) {
    const int pageCount = document.pageCount();
    if (pageCount <= 0) {
        return false;
    }
    // The printer's page numbers count from 1; 0 means no range was chosen.
    int first = 0;
    int last = pageCount - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::min(printer.fromPage(), pageCount) - 1;
        // Bounds in order even for a range that starts past the end (std::clamp needs that).
        last = std::clamp(printer.toPage(), first + 1, pageCount) - 1;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const int dpi = std::min(printer.resolution(), kMaxPrintDpi);
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            return false;
        }
        const QRect sheet = painter.viewport();
        const QSize renderSize = (document.pagePointSize(page) * dpi / kPointsPerInch).toSize();
        const QImage image = document.render(page, renderSize);
        QSize drawSize = renderSize;
        drawSize.scale(sheet.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), drawSize);
        target.moveCenter(sheet.center());
        painter.drawImage(target, image);
    }
    return painter.end();
}

} // namespace quorvane
