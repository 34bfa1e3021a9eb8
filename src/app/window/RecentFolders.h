#pragma once

#include <QStringList>

class QSettings;

namespace quorvane {

// The program folders opened lately, newest first, kept in the settings given.
class RecentFolders {
public:
    static constexpr int kMaxFolders = 8;

    explicit RecentFolders(QSettings& settings);

    QStringList List() const;
    // Puts folder first; an earlier entry of the same folder goes, and the oldest beyond
    // kMaxFolders.
    void Add(const QString& folder);

private:
    QSettings& settings;
};

// The list with folder first, each folder once, at most maxFolders long.
QStringList WithRecentFolder(QStringList list, const QString& folder, int maxFolders);

} // namespace quorvane
