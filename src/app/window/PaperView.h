#pragma once

#include "app/window/PageStrip.h"

#include <QPdfView>

#include <vector>

namespace quorvane {

// The page view of the viewer: all pages one below the other, with a zoom that keeps the page
// in view. The plain view keeps its scroll offset in pixels when the zoom changes, so the
// content under it moves (zooming in on page 3 shows the end of page 2) while the view still
// calls page 3 current until the next scroll; this one puts the same place of the same page
// back under the line by which the view chooses its current page.
class PaperView : public QPdfView {
    Q_OBJECT

public:
    explicit PaperView(QWidget* parent);

    // The place under the current-page line: the page the view calls current, and how far
    // down it.
    PagePosition Position() const;
    // Scrolls the position under that line, as far as the scroll range allows; a page past
    // the end means the last page.
    void SetPosition(PagePosition position);
    // Shows the top of the page (0-based); a page outside the document is ignored.
    void GoToPage(int pageIndex);
    // Marks the band of the page (0-based) between top and bottom, PDF points above the page's
    // lower edge, and from left to right (points from its left edge; across the view when
    // equal), and scrolls the band's top into view; a page outside the document is ignored.
    // The mark stays until ClearMark.
    void MarkBand(int pageIndex, qreal top, qreal bottom, qreal left = 0, qreal right = 0);
    void ClearMark();
    // The marked band in viewport pixels; empty without a mark.
    QRect MarkedRect() const;
    // Sets the zoom mode (and for Custom the factor), keeping Position().
    void SetZoom(ZoomMode mode, qreal factor);
    // The factor pages are shown at, also while the view fits the width.
    qreal ShownZoomFactor() const;

signals:
    // After every change of the factor shown: a zoom, or a resize while fitting the width.
    void ShownZoomChanged(qreal factor);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PageSpan> Spans(int viewportWidth) const;
    PagePosition PositionFor(int viewportWidth, int viewportHeight) const;

    struct Band {
        int page = -1;
        qreal top = 0;
        qreal bottom = 0;
        qreal left = 0;
        qreal right = 0;
    };

    qreal pixelsPerPoint;
    QSize laidOutViewport;
    Band mark;
};

} // namespace quorvane
