/*
 * Shows a PDF as one scrolled strip of pages, keeps the reader's place when the zoom or width
 * changes, and draws a band over a marked question. The page spans are computed anew from the
 * current document and view settings at each need. Places are measured at a line part way down the
 * viewport, and a place must be taken before the layout changes and put back after it.
 */
#include "app/window/PaperView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace quorvane {

namespace {

constexpr qreal kPointsPerInch = 72.0;
// The view calls current the page under a line this far down the viewport.
constexpr qreal kCurrentPageLine = 0.4;

// The mark of a question: a pale band with a strong edge on its left, and room above it when
// it is scrolled into view (pixels).
const QColor kMarkFill(255, 214, 0, 70);
const QColor kMarkEdge(230, 150, 0);
constexpr int kMarkEdgeWidth = 6;
constexpr int kMarkRoomAbove = 24;
// Room left and right of a question's column in the band, pixels.
constexpr int kMarkRoomBeside = 8;

int LineOffset(int viewportHeight) {
    return static_cast<int>(viewportHeight * kCurrentPageLine);
}

} // namespace

// The view takes its pixels per point from the primary screen when it is made; so does this.
PaperView::PaperView(QWidget* parent)
    : QPdfView(parent),
      pixelsPerPoint(QGuiApplication::primaryScreen()->logicalDotsPerInch() / kPointsPerInch) {}

// The width is a parameter because resizeEvent needs the spans of the width before the change.
// Without a ready document the result is empty.
std::vector<PageSpan> PaperView::Spans(int viewportWidth) const {
    std::vector<QSizeF> pagePoints;
    if (document() != nullptr && document()->status() == QPdfDocument::Status::Ready) {
        for (int page = 0; page < document()->pageCount(); ++page) {
            pagePoints.push_back(document()->pagePointSize(page));
        }
    }
    PageStripSettings settings;
    settings.pixelsPerPoint = pixelsPerPoint;
    settings.zoom = zoomMode() == ZoomMode::FitToWidth ? PageZoom::FitToWidth : PageZoom::Custom;
    settings.zoomFactor = zoomFactor();
    settings.viewportWidth = viewportWidth;
    settings.margins = documentMargins();
    settings.spacing = pageSpacing();
    return PageSpans(pagePoints, settings);
}

PagePosition PaperView::PositionFor(int viewportWidth, int viewportHeight) const {
    return PositionAt(Spans(viewportWidth),
                      verticalScrollBar()->value() + LineOffset(viewportHeight));
}

PagePosition PaperView::Position() const {
    return PositionFor(viewport()->width(), viewport()->height());
}

// The counterpart of Position: the line's offset added there is taken off here, so the place lands
// under the line again, as far as the scroll bar's range allows.
void PaperView::SetPosition(PagePosition position) {
    const int offset = OffsetOf(Spans(viewport()->width()), position);
    verticalScrollBar()->setValue(offset - LineOffset(viewport()->height()));
}

void PaperView::GoToPage(int pageIndex) {
    const std::vector<PageSpan> spans = Spans(viewport()->width());
    if (pageIndex < 0 || pageIndex >= static_cast<int>(spans.size())) {
        return;
    }
    verticalScrollBar()->setValue(spans[pageIndex].top);
}

void PaperView::MarkBand(int pageIndex, qreal top, qreal bottom, qreal left, qreal right) {
    if (document() == nullptr || pageIndex < 0 || pageIndex >= document()->pageCount()) {
        return;
    }
    mark = Band{pageIndex, top, bottom, left, right};
    const QRect band = MarkedRect();
    // band.top() counts from the viewport's top, so the scroll value is added: at 300 with the
    // band at 500 it becomes 776, which leaves the band 24 pixels down.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + band.top() - kMarkRoomAbove);
    viewport()->update();
}

void PaperView::ClearMark() {
    mark = Band{};
    viewport()->update();
}

QRect PaperView::MarkedRect() const {
    const std::vector<PageSpan> spans = Spans(viewport()->width());
    // Also stops a null or unready document, which has no spans, so document() can be used below.
    if (mark.page < 0 || mark.page >= static_cast<int>(spans.size())) {
        return {};
    }
    const QSizeF pageSize = document()->pagePointSize(mark.page);
    const qreal pagePoints = pageSize.height();
    if (pagePoints <= 0) {
        return {};
    }
    const PageSpan& span = spans[static_cast<std::size_t>(mark.page)];
    // Points count upwards from the page's foot, pixels downwards. On a page 800 points high with
    // top 10 and height 1600, 600 points lie at 10 + 200 / 800 * 1600 = 410, less the scroll
    // value.
    const auto pixelY = [&](qreal points) {
        return span.top + static_cast<int>((pagePoints - points) / pagePoints * span.height) -
               verticalScrollBar()->value();
    };
    int leftPixel = 0;
    int rightPixel = viewport()->width() - 1;
    if (mark.right > mark.left) {
        // Pages stand in the middle of the view (or of its margins, when wider).
        const qreal perPoint = span.height / pagePoints;
        const int pageWidth = static_cast<int>(pageSize.width() * perPoint);
        const QMargins margins = documentMargins();
        const int content =
            std::max(viewport()->width(), pageWidth + margins.left() + margins.right());
        // Unscrolled, a page 600 wide in a content of 1000 starts at 200; at 2 pixels per point a
        // column from 50 to 250 points then gives a band from 292 to 708.
        const int pageLeft = (content - pageWidth) / 2 - horizontalScrollBar()->value();
        leftPixel = pageLeft + static_cast<int>(mark.left * perPoint) - kMarkRoomBeside;
        rightPixel = pageLeft + static_cast<int>(mark.right * perPoint) + kMarkRoomBeside;
    }
    return QRect(QPoint(leftPixel, pixelY(mark.top)), QPoint(rightPixel, pixelY(mark.bottom)));
}

void PaperView::paintEvent(QPaintEvent* event) {
    // The page is painted first, since it would cover a band drawn before it.
    QPdfView::paintEvent(event);
    const QRect band = MarkedRect();
    if (band.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(band, kMarkFill);
    painter.fillRect(QRect(band.left(), band.top(), kMarkEdgeWidth, band.height()), kMarkEdge);
}

void PaperView::SetZoom(ZoomMode mode, qreal factor) {
    // Taken under the old zoom; after setZoomMode the spans would no longer match the scroll
    // value.
    const PagePosition before = Position();
    setZoomMode(mode);
    if (mode == ZoomMode::Custom) {
        setZoomFactor(factor);
    }
    SetPosition(before);
    emit ShownZoomChanged(ShownZoomFactor());
}

qreal PaperView::ShownZoomFactor() const {
    if (zoomMode() != ZoomMode::FitToWidth || document() == nullptr ||
        document()->pageCount() <= 0) {
        return zoomFactor();
    }
    // Judged by the first page: 600 points at 1.25 pixels per point are 750 wide, and with 900
    // available the factor is 1.2.
    const qreal pageWidth = document()->pagePointSize(0).width() * pixelsPerPoint;
    const QMargins margins = documentMargins();
    const qreal available = viewport()->width() - margins.left() - margins.right();
    return pageWidth > 0 && available > 0 ? available / pageWidth : zoomFactor();
}

// While fitting the width, a new width changes every page's height: the place shown is kept.
void PaperView::resizeEvent(QResizeEvent* event) {
    const bool keep = zoomMode() == ZoomMode::FitToWidth && laidOutViewport.isValid();
    // The viewport already has its new size here while the scroll value is still the old one, so
    // the place is worked out with the size laid out last.
    const PagePosition before =
        keep ? PositionFor(laidOutViewport.width(), laidOutViewport.height()) : PagePosition{};
    QPdfView::resizeEvent(event);
    laidOutViewport = viewport()->size();
    if (keep) {
        SetPosition(before);
        emit ShownZoomChanged(ShownZoomFactor());
    }
}

} // namespace quorvane
