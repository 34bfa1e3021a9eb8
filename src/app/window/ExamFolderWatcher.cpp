#include "app/window/ExamFolderWatcher.h"

#include <QDir>
#include <QDirIterator>

namespace quorvane {

namespace {

constexpr const char* kDataFolder = "qvd";

} // namespace

ExamFolderWatcher::ExamFolderWatcher(QObject* parent) : QObject(parent) {
    quiet.setSingleShot(true);
    quiet.setInterval(kQuietMs);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &ExamFolderWatcher::OnChange);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &ExamFolderWatcher::OnChange);
    connect(&quiet, &QTimer::timeout, this, &ExamFolderWatcher::OnQuiet);
}

void ExamFolderWatcher::Watch(const QString& programFolder) {
    quiet.stop();
    folder = programFolder;
    AddPaths();
}

QStringList ExamFolderWatcher::WatchedPaths() const {
    return watcher.files() + watcher.directories();
}

void ExamFolderWatcher::OnChange() {
    // Every further change restarts the wait.
    quiet.start();
}

// Files replaced by renaming, new folders and new images are watched from now on.
void ExamFolderWatcher::OnQuiet() {
    AddPaths();
    emit Changed();
}

// Folders tell of files made, removed, renamed or touched; files also of new contents.
void ExamFolderWatcher::AddPaths() {
    const QStringList old = WatchedPaths();
    if (!old.isEmpty()) {
        watcher.removePaths(old);
    }
    if (folder.isEmpty()) {
        return;
    }
    const QString dataFolder = QDir(folder).filePath(kDataFolder);
    QStringList paths;
    if (QDir(dataFolder).exists()) {
        paths.append(dataFolder);
        QDirIterator entries(dataFolder, QDir::AllEntries | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            paths.append(entries.next());
        }
    } else {
        // Until qvd/ exists, its making is what there is to see.
        paths.append(folder);
    }
    watcher.addPaths(paths);
}

} // namespace quorvane
