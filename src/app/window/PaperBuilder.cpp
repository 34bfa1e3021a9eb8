/*
 * Runs each paper build on a pool thread and takes its end back through the watcher's finished
 * signal. At most one request waits; it starts from OnRunEnded, after the cancelled run has really
 * stopped.
 */
#include "app/window/PaperBuilder.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quorvane {

PaperBuilder::PaperBuilder(QObject* parent) : QObject(parent) {
    connect(&watcher, &QFutureWatcher<PaperRunResult>::finished, this, &PaperBuilder::OnRunEnded);
}

PaperBuilder::~PaperBuilder() {
    if (cancel) {
        cancel->store(true);
    }
    watcher.waitForFinished();
}

bool PaperBuilder::IsBusy() const {
    return busy;
}

void PaperBuilder::SetBusy(bool on) {
    if (busy != on) {
        busy = on;
        emit BusyChanged(on);
    }
}

void PaperBuilder::Request(const PaperRequest& request, int tag) {
    if (watcher.isRunning()) {
        cancel->store(true);
        waiting = Pending{request, tag};
        return;
    }
    Start({request, tag});
}

void PaperBuilder::Start(Pending next) {
    // Each run polls its own flag: cancelling one never touches the next.
    cancel = std::make_shared<std::atomic<bool>>(false);
    runningTag = next.tag;
    ++runsStarted;
    // The run holds its own share of the flag, which stays alive after cancel points to a newer
    // one.
    watcher.setFuture(QtConcurrent::run([request = std::move(next.request), flag = cancel] {
        return BuildPapers(request, flag.get());
    }));
    SetBusy(true);
}

void PaperBuilder::OnRunEnded() {
    if (waiting) {
        Pending next = std::move(*waiting);
        waiting.reset();
        Start(std::move(next));
        // The superseded result is dropped, and busy stays on between the two runs.
        return;
    }
    const PaperRunResult result = watcher.result();
    // Busy goes off first, so a Request made from a Finished slot can set it on again and keep it
    // so.
    SetBusy(false);
    emit Finished(result, runningTag);
}

} // namespace quorvane
