#include "app/window/ExamFolderWatcher.h"

#include "app/window/PathBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quorvane {

namespace {

constexpr const char* kDataFolder = "qvd";
// What tells that a file's new contents are whole, or that the folder's entries changed.
// Opening or writing alone does not: the writer may not be done yet.
// A write alone (IN_MODIFY) only counts when no close follows it; setting a file's time
// alone also gives IN_MODIFY.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                        IN_CREATE | IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// Bytes read from the descriptor at a time: room for many events with their names.
constexpr std::size_t kEventBuffer = 64 * 1024;

} // namespace

ExamFolderWatcher::ExamFolderWatcher(QObject* parent) : QObject(parent) {
    unclosed.setSingleShot(true);
    unclosed.setInterval(kUnclosedQuietMs);
    connect(&unclosed, &QTimer::timeout, this, &ExamFolderWatcher::OnBatchEnd);
    inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify >= 0) {
        notifier = new QSocketNotifier(inotify, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &ExamFolderWatcher::OnReadable);
    }
}

ExamFolderWatcher::~ExamFolderWatcher() {
    if (inotify >= 0) {
        delete notifier;
        ::close(inotify);
    }
}

void ExamFolderWatcher::Watch(const QString& programFolder) {
    unclosed.stop();
    folder = programFolder;
    AddPaths();
}

QStringList ExamFolderWatcher::WatchedPaths() const {
    QStringList paths;
    for (const auto& [descriptor, path] : watches) {
        paths.append(path);
    }
    return paths;
}

void ExamFolderWatcher::OnReadable() {
    std::array<char, kEventBuffer> buffer;
    bool changed = false;
    bool modified = false;
    bool newFolder = false;
    for (;;) {
        const ssize_t length = ::read(inotify, buffer.data(), buffer.size());
        if (length <= 0) {
            break; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                watches.erase(event->wd);
                continue;
            }
            // A file just made empty is not news; its close after writing is.
            if ((event->mask & IN_CREATE) && !(event->mask & IN_ISDIR)) {
                continue;
            }
            if ((event->mask & IN_ALL_EVENTS) == IN_MODIFY) {
                modified = true;
                continue;
            }
            if (event->mask &
                (IN_ISDIR | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW)) {
                newFolder = true;
            }
            changed = true;
        }
    }
    if (newFolder) {
        // Folders made, moved in or gone: the tree is watched afresh.
        AddPaths();
    }
    if (changed) {
        // A file written and closed is whole: no waiting. The events of a burst read together
        // give one Changed; a build still running for an earlier read is superseded by the
        // builder.
        OnBatchEnd();
    } else if (modified) {
        unclosed.start();
    }
}

// Whatever was written before it has been closed, or has been quiet long enough.
void ExamFolderWatcher::OnBatchEnd() {
    unclosed.stop();
    emit Changed();
}

void ExamFolderWatcher::RemoveAll() {
    for (const auto& [descriptor, path] : watches) {
        inotify_rm_watch(inotify, descriptor);
    }
    watches.clear();
}

void ExamFolderWatcher::AddFolder(const QString& path) {
    const int descriptor = inotify_add_watch(inotify, PathToBytes(path).c_str(), kFolderEvents);
    if (descriptor >= 0) {
        watches[descriptor] = path;
    }
}

// Every folder of qvd/ tells of the files in it; until qvd/ exists, its making is what there
// is to see.
void ExamFolderWatcher::AddPaths() {
    if (inotify < 0) {
        return;
    }
    RemoveAll();
    if (folder.isEmpty()) {
        return;
    }
    const QString dataFolder = QDir(folder).filePath(kDataFolder);
    if (!QDir(dataFolder).exists()) {
        AddFolder(folder);
        return;
    }
    AddFolder(dataFolder);
    QDirIterator folders(dataFolder, QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        AddFolder(folders.next());
    }
}

} // namespace quorvane
