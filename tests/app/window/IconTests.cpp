/*
 * Loads the application icon and checks that it offers each square size listed, from 16 to 256
 * pixels, skipping when the image folder is absent.
 */
#include "app/window/AppIcon.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(AppIcon, HasEverySizeOfTheBuiltInSet) {
    if (!QDir(":/icons/hicolor").exists()) {
        GTEST_SKIP() << "no icon images were there when the program was built";
    }
    const QList<QSize> sizes = LoadApplicationIcon().availableSizes();
    for (int size : {16, 24, 32, 48, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
}

} // namespace
} // namespace quorvane
