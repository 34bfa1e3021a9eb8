#pragma once

#include "app/PaperRun.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace quorvane {

// Runs BuildPapers off the user interface thread, one run at a time. A new request cancels
// the run in progress and waits for it to end; of several waiting requests only the newest
// runs. Only the result of a run that no newer request superseded is delivered.
class PaperBuilder : public QObject {
    Q_OBJECT

public:
    explicit PaperBuilder(QObject* parent = nullptr);
    // Cancels the run in progress and waits for it: no run outlives the builder.
    ~PaperBuilder() override;

    // tag comes back with the result, for the caller to tell its runs apart.
    void Request(const PaperRequest& request, int tag);
    bool IsBusy() const;
    // Runs started so far, superseded ones included.
    int RunsStarted() const { return runsStarted; }

signals:
    void BusyChanged(bool busy);
    void Finished(const quorvane::PaperRunResult& result, int tag);

private:
    struct Pending {
        PaperRequest request;
        int tag = 0;
    };

    void Start(Pending next);
    void OnRunEnded();
    void SetBusy(bool on);

    QFutureWatcher<PaperRunResult> watcher;
    std::shared_ptr<std::atomic<bool>> cancel;
    int runningTag = 0;
    std::optional<Pending> waiting;
    int runsStarted = 0;
    bool busy = false;
};

} // namespace quorvane
