/*
 * Builds the application's icon from images held in the program's resources, with the desktop
 * theme as the fallback.
 */
#include "app/window/AppIcon.h"

#include <QDirIterator>

namespace quorvane {

namespace {

// The build copies data/icons/hicolor/<N>x<N>/apps/quorvane.png under this resource folder.
constexpr const char* kIconResourceFolder = ":/icons/hicolor";
constexpr const char* kIconName = "quorvane";
constexpr const char* kIconFileName = "quorvane.png";

} // namespace

QIcon LoadApplicationIcon() {
    QIcon icon;
    // The search must descend, since the images lie in <N>x<N>/apps below this folder and not
    // directly in it.
    QDirIterator files(kIconResourceFolder, {kIconFileName}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        icon.addFile(files.next());
    }
    if (icon.isNull()) {
        icon = QIcon::fromTheme(kIconName);
    }
    return icon;
}

} // namespace quorvane
