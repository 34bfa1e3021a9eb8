/*
 * Keeps the recent folders as one string list in the settings, read afresh for each call and
 * written out at once after each addition.
 */
#include "app/window/RecentFolders.h"

#include <QDir>
#include <QSettings>

namespace quorvane {

namespace {

constexpr const char* kKey = "recentProgramFolders";

} // namespace

// Cleaning makes "/a/b/" and "/a/b" one entry, so adding either moves it to the front.
QStringList WithRecentFolder(QStringList list, const QString& folder, int maxFolders) {
    const QString clean = QDir::cleanPath(folder);
    list.removeAll(clean);
    list.prepend(clean);
    while (list.size() > maxFolders) {
        list.removeLast();
    }
    return list;
}

RecentFolders::RecentFolders(QSettings& settings) : settings(settings) {}

QStringList RecentFolders::List() const {
    return settings.value(kKey).toStringList();
}

void RecentFolders::Add(const QString& folder) {
    settings.setValue(kKey, WithRecentFolder(List(), folder, kMaxFolders));
    settings.sync();
}

} // namespace quorvane
