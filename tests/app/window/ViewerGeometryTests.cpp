/*
 * Checks the two rectangles of the viewer, one computed from the screen's work area at creation
 * and one from the client size after a resize.
 */
#include "app/window/ViewerGeometry.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(ViewerGeometry, AtCreationTheViewerReachesTheWorkAreaEdgesLessTheMargin) {
    struct Row {
        const char* name;
        QRect workArea;
        QRect expected; // left, top, width, height
    };
    // The top left corner is fixed at (10, 10) wherever the work area begins. With the panel, the
    // area ends at 27 + 997 = 1024, the viewer at 1014, so its height is 1004.
    const Row rows[] = {
        // (10, 10) to (1910, 1030)
        {"work area at the origin", QRect(0, 0, 1920, 1040), QRect(10, 10, 1900, 1020)},
        // The right edge stays at 1910 although the work area starts at x 60.
        {"work area shifted right", QRect(60, 0, 1860, 1040), QRect(10, 10, 1900, 1020)},
        {"panel at the top", QRect(0, 27, 1280, 997), QRect(10, 10, 1260, 1004)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ViewerRectAtCreation(row.workArea), row.expected);
    }
}

TEST(ViewerGeometry, AfterAResizeTheViewerFillsTheClientLessTheMargin) {
    struct Row {
        QSize client;
        QRect expected;
    };
    // Each side loses 10 pixels, so a client of 20 by 20 leaves exactly nothing.
    const Row rows[] = {
        {QSize(800, 600), QRect(10, 10, 780, 580)},
        {QSize(1000, 700), QRect(10, 10, 980, 680)},
        {QSize(20, 20), QRect(10, 10, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.client.width());
        EXPECT_EQ(ViewerRectForClient(row.client), row.expected);
    }
}

} // namespace
} // namespace quorvane
