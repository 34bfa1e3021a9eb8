#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace quorvane {

// Watches a program folder's exam list and every file and folder under its qvd/ folder, and
// tells once the changes have come to rest: a burst of changes (a copy of many files) gives
// one Changed.
class ExamFolderWatcher : public QObject {
    Q_OBJECT

public:
    // How long the folder must stay quiet before Changed, milliseconds.
    static constexpr int kQuietMs = 400;

    explicit ExamFolderWatcher(QObject* parent = nullptr);

    // Watches programFolder (the folder holding qvd/) instead of any earlier one.
    void Watch(const QString& programFolder);
    // The paths watched now: for tests.
    QStringList WatchedPaths() const;

signals:
    void Changed();

private:
    void OnChange();
    void OnQuiet();
    void AddPaths();

    QFileSystemWatcher watcher;
    QTimer quiet;
    QString folder;
};

} // namespace quorvane
