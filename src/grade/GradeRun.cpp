/*
 * Takes a grading run from its file paths to the written results. The layout and key are read and
 * checked against each other first, and a failure there ends the run before a scan is listed.
 * Pages are then loaded and graded in parallel, gathered on one thread in scan order, and turned
 * into the score table, the item analysis and the check pictures. From the scans on, trouble no
 * longer stops the run: it adds a message and raises the status to kExitDoubts.
 */
#include "grade/GradeRun.h"

#include "fs/Files.h"
#include "grade/ItemAnalysis.h"
#include "grade/ScanInput.h"
#include "grade/ScoreFiles.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace quorvane {

namespace {

// Runs job(0..count-1) on up to `threads` threads; each index exactly once.
void ParallelFor(std::size_t count, int threads, const std::function<void(std::size_t)>& job) {
    // hardware_concurrency may return 0 when the number is unknown; at least one worker must
    // remain.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // There are never more workers than jobs: 3 pages on 8 cores use 3, the calling thread
    // included.
    const std::size_t workers =
        std::min<std::size_t>(count, threads > 0 ? static_cast<std::size_t>(threads) : cores);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to one thread only. Every worker runs the counter
        // one past the end before it stops, so the index is tested before it is used.
        for (std::size_t index = next++; index < count; index = next++) {
            job(index);
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread is itself a worker, through the direct call
    // to work below.
    for (std::size_t worker = 1; worker < workers; ++worker) {
        pool.emplace_back(work);
    }
    work();
    // The threads use next and job by reference, so they must have ended before this function
    // returns. Joining also makes their results visible to the caller.
    for (std::thread& thread : pool) {
        thread.join();
    }
}

std::string PageName(const ScanPageRef& page, std::size_t pagesOfFile) {
    // Pages are counted from 0 inside and from 1 in messages: page 2 of a longer file is shown as
    // "page 3".
    return pagesOfFile > 1 ? page.file + " page " + std::to_string(page.page + 1) : page.file;
}

} // namespace

std::vector<PageGrade> GradeImages(const std::vector<cv::Mat>& pages, const SheetLayout& layout,
                                   const AnswerKey& key, int threads) {
    // Sized beforehand so that each job assigns its own element; no lock is needed and the input
    // order is kept.
    std::vector<PageGrade> grades(pages.size());
    ParallelFor(pages.size(), threads,
                [&](std::size_t index) { grades[index] = GradePage(pages[index], layout, key); });
    return grades;
}

GradeOutcome RunGrading(const GradeRequest& request) {
    GradeOutcome outcome;
    const SheetLayoutRead layoutRead = ReadSheetLayout(request.sheetPath);
    if (!layoutRead.layout) {
        outcome.messages.push_back(layoutRead.error);
        outcome.status = kExitBadInput;
        return outcome;
    }
    const SheetLayout& layout = *layoutRead.layout;
    // The key is read against the layout's number of choices, so the layout has to come first.
    const AnswerKeyRead keyRead = ReadAnswerKey(request.keyPath, layout.choices);
    if (!keyRead.key) {
        outcome.messages.push_back(keyRead.error);
        outcome.status = kExitBadInput;
        return outcome;
    }
    const AnswerKey& key = *keyRead.key;
    const std::vector<int> questions = layout.ObjectiveListNumbers();
    if (const std::string mismatch = KeyMismatch(key, questions); !mismatch.empty()) {
        outcome.messages.push_back(request.keyPath + ": " + mismatch);
        outcome.status = kExitBadInput;
        return outcome;
    }
    // A question without a key line is only reported; it does not raise the exit status.
    for (const int list : questions) {
        if (!key.entries.contains(list)) {
            outcome.messages.push_back("question " + std::to_string(list) +
                                       " has no key line: read, not scored");
        }
    }

    const ScanList scans = ListScanPages(request.scans);
    bool doubts = !scans.unreadable.empty();
    outcome.messages.insert(outcome.messages.end(), scans.unreadable.begin(),
                            scans.unreadable.end());
    // Needed only to decide whether a message names the page as well as the file.
    std::map<std::string, std::size_t> pagesOfFile;
    for (const ScanPageRef& page : scans.pages) {
        ++pagesOfFile[page.file];
    }

    ScanLoader loader;
    std::vector<PageGrade> grades(scans.pages.size());
    // One loader serves all workers, so Load is called from several threads at once.
    ParallelFor(scans.pages.size(), request.threads, [&](std::size_t index) {
        std::string error;
        const cv::Mat gray = loader.Load(scans.pages[index], error);
        if (gray.empty()) {
            // A page that cannot be loaded is recorded as a refusal, so the loop below treats it
            // like one GradePage turned down.
            grades[index].refusal = error;
            return;
        }
        grades[index] = GradePage(gray, layout, key);
    });

    std::vector<GradedAnswers> analysed;
    for (std::size_t index = 0; index < grades.size(); ++index) {
        const ScanPageRef& page = scans.pages[index];
        if (!grades[index].refusal.empty()) {
            outcome.messages.push_back(PageName(page, pagesOfFile[page.file]) +
                                       ": refused: " + grades[index].refusal);
            doubts = true;
            // Refused pages enter neither the score table nor the item analysis.
            continue;
        }
        doubts = doubts || !grades[index].spots.empty();
        // The score and answers are copied out before the next line moves the grade away; the
        // order of these two lines matters.
        analysed.push_back({grades[index].score, grades[index].answers});
        outcome.pages.push_back({page.file, page.page + 1, std::move(grades[index])});
    }

    EnsureDirectory(request.outFolder);
    const ScoreTable table = MakeScoreTable(outcome.pages, questions);
    const std::string csvPath = request.outFolder + "/" + kScoresCsvName;
    const std::string workbookPath = request.outFolder + "/" + kScoresWorkbookName;
    // A failed write is noted and the run goes on, so the other outputs are still attempted.
    if (!WriteScoresCsv(csvPath, table)) {
        outcome.messages.push_back("cannot write " + csvPath);
        doubts = true;
    }
    const std::vector<ItemStats> items = AnalyseItems(analysed, key, questions, layout.choices);
    if (!WriteScoresWorkbook(workbookPath, table, items, key, layout.choices)) {
        outcome.messages.push_back("cannot write " + workbookPath);
        doubts = true;
    }
    for (const std::string& failed :
         WriteCheckCrops(request.outFolder + "/" + kCheckFolderName, outcome.pages)) {
        outcome.messages.push_back("cannot write " + failed);
        doubts = true;
    }
    outcome.status = doubts ? kExitDoubts : kExitGraded;
    return outcome;
}

} // namespace quorvane
