#pragma once

#include <QMargins>
#include <QSizeF>

#include <vector>

namespace quorvane {

// Where the pages of a multi-page view lie, top to bottom, in pixels of the scrolled content.
// The arithmetic is the page view's own: each page's pixel size is rounded from its size in
// points, pages are stacked with a fixed spacing below a top margin.
struct PageSpan {
    int top = 0;
    int height = 0;
};

enum class PageZoom {
    Custom,     // zoomFactor pixels per point, times the screen's pixels per point
    FitToWidth, // every page scaled to the viewport's width less the side margins
};

struct PageStripSettings {
    qreal pixelsPerPoint = 1.0; // the screen's logical dots per inch / 72
    PageZoom zoom = PageZoom::Custom;
    qreal zoomFactor = 1.0;
    int viewportWidth = 0; // pixels; read for FitToWidth only
    QMargins margins;
    int spacing = 0; // pixels between pages
};

// The spans of pages of the given sizes (points).
std::vector<PageSpan> PageSpans(const std::vector<QSizeF>& pagePoints,
                                const PageStripSettings& settings);

// A place in the document that survives a change of zoom: a page and how far down it, as a
// share of its height (below 0 or above 1 in the margins and gaps).
struct PagePosition {
    int page = 0;
    qreal depth = 0;
};

// The position of content offset y; the first page for an empty strip.
PagePosition PositionAt(const std::vector<PageSpan>& spans, int y);

// The content offset of a position; its page is brought into the strip's range first.
int OffsetOf(const std::vector<PageSpan>& spans, PagePosition position);

} // namespace quorvane
