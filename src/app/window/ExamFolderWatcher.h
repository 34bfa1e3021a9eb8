#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>

class QSocketNotifier;

namespace quorvane {

// Watches a program folder's qvd/ folder and every folder under it through inotify, and tells
// when a file there has been written and closed, renamed, removed or touched, or a folder made:
// a file is read only once its writer is done with it, so there is no waiting for quiet.
// Changed comes as soon as such events are read, once for all the events read together.
class ExamFolderWatcher : public QObject {
    Q_OBJECT

public:
    // A file changed but not closed (its time set, or written through a descriptor kept
    // open) counts once nothing more has changed for this long, milliseconds.
    static constexpr int kUnclosedQuietMs = 400;

    explicit ExamFolderWatcher(QObject* parent = nullptr);
    ~ExamFolderWatcher() override;

    // Watches programFolder (the folder holding qvd/) instead of any earlier one.
    void Watch(const QString& programFolder);
    // The folders watched now: for tests.
    QStringList WatchedPaths() const;

signals:
    void Changed();

private:
    void OnReadable();
    void OnBatchEnd();
    void AddPaths();
    void AddFolder(const QString& path);
    void RemoveAll();

    int inotify = -1;
    QSocketNotifier* notifier = nullptr;
    std::map<int, QString> watches; // watch descriptor -> folder
    QTimer unclosed;
    QString folder;
};

} // namespace quorvane
