/*
 * Works out where stacked pages lie in pixels, and turns a scroll offset into a page and depth and
 * back. Taking the position with the spans of one zoom and the offset with those of another keeps
 * the same place of a page in view.
 */
#include "app/window/PageStrip.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

std::vector<PageSpan> PageSpans(const std::vector<QSizeF>& pagePoints,
                                const PageStripSettings& settings) {
    std::vector<PageSpan> spans;
    spans.reserve(pagePoints.size());
    int y = settings.margins.top();
    for (const QSizeF& points : pagePoints) {
        QSize pixels;
        if (settings.zoom == PageZoom::Custom) {
            pixels = (points * settings.pixelsPerPoint * settings.zoomFactor).toSize();
        } else {
            // Rounded to whole pixels before the scaling and again by it: 600 x 800 pixels with
            // 900 available become 900 x 1200.
            pixels = (points * settings.pixelsPerPoint).toSize();
            const int available =
                settings.viewportWidth - settings.margins.left() - settings.margins.right();
            if (pixels.width() > 0) {
                pixels *= qreal(available) / qreal(pixels.width());
            }
        }
        spans.push_back({y, pixels.height()});
        y += pixels.height() + settings.spacing;
    }
    return spans;
}

PagePosition PositionAt(const std::vector<PageSpan>& spans, int y) {
    if (spans.empty()) {
        return {};
    }
    // The last page starting at or above y; the first page for a y in the top margin.
    std::size_t page = 0;
    while (page + 1 < spans.size() && spans[page + 1].top <= y) {
        ++page;
    }
    // With spans {10, 100} and {120, 100}, y = 115 lies in the gap: page 0, depth 105 / 100 =
    // 1.05, which OffsetOf turns back into 115.
    const PageSpan& span = spans[page];
    const qreal depth = span.height > 0 ? qreal(y - span.top) / span.height : 0;
    return {static_cast<int>(page), depth};
}

int OffsetOf(const std::vector<PageSpan>& spans, PagePosition position) {
    if (spans.empty()) {
        return 0;
    }
    const int page = std::clamp(position.page, 0, static_cast<int>(spans.size()) - 1);
    const PageSpan& span = spans[page];
    return span.top + static_cast<int>(std::lround(position.depth * span.height));
}

} // namespace quorvane
