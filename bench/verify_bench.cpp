// What verifying the pass-through images costs on the 1,000-question paper of compose_bench
// (900 x 400 text-like RGB images for the exam, objective, answer and explanation of every
// question, a shared text image for every fifth, the 60 x 60 side mark beside each), here with
// every path a file of its own, as in a real exam, so that a cold run verifies each one.
//
// BM_ComposeVerified/verify: 0 no verification, 1 verification with a cold cache (removed
// before each run, written at its end), 2 with the cache warm from an earlier run. Each draw
// embeds its file (no sharing), as quorvane-build does by default.
// BM_VerifyAll: the verifier alone over the paper's files, cold, on both threads.
// Time is wall-clock time; CPU is the process's, both threads together, which a machine busy
// with other work changes less.
// BM_InflateOne: one file's check in memory, libdeflate on the whole image (0) or zlib
// streaming (1).

#include "BenchExam.h"
#include "fs/Folders.h"
#include "layout/DrawnImages.h"
#include "paper/ExamPaperComposer.h"
#include "images/ImageVerifier.h"
#include "layout/PaperStyle.h"
#include "images/PngChunks.h"
#include "images/PngDataCheck.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace quorvane;
using namespace quorvane::bench;

// Every path a copy of its pool file, so that a cold run verifies each one.
BenchExamFolder& Folder() {
    static BenchExamFolder folder("quorvane-verify-bench", PoolFile::Copy);
    return folder;
}

// Lays out, draws and saves the paper; the number of images that failed.
std::size_t Compose(ExamList& list, bool verify, const std::string& cacheFile,
                    const std::string& output) {
    ExamPaperComposer composer;
    composer.verifyImages = verify;
    composer.verificationCacheFile = cacheFile;
    if (!composer.OpenDocument()) {
        std::abort();
    }
    composer.showAnswers = true;
    composer.showExplanations = true;
    composer.LayOutQuestions(list);
    composer.DrawTitleBlock("Benchmark", "1,000 questions");
    composer.DrawQuestions(list);
    if (!composer.SaveDocument(output)) {
        std::abort();
    }
    composer.FreeDocument();
    return composer.FailedImages().size();
}

void BM_ComposeVerified(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const char* labels[] = {"no verification", "verified, cold cache", "verified, warm cache"};
    state.SetLabel(labels[mode]);
    const std::string output = Folder().root + "/paper.pdf";
    const std::string cache = Folder().root + "/cache/verified-png";
    double failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ExamList list = MakeBenchExamList(Folder());
        std::filesystem::remove(cache);
        if (mode == 2) {
            Compose(list, true, cache, output);
        }
        state.ResumeTiming();
        failed = static_cast<double>(Compose(list, mode != 0, cache, output));
    }
    state.counters["failed_images"] = failed;
}

void BM_VerifyAll(benchmark::State& state) {
    ExamList list = MakeBenchExamList(Folder());
    // Placements, so that every section counts as drawn.
    ExamPaperComposer layout;
    layout.showAnswers = true;
    layout.showExplanations = true;
    layout.OpenDocument();
    layout.LayOutQuestions(list);
    const std::vector<std::string> paths =
        DrawnImagePaths(DrawnBlocks(list, TeacherPaper()), TeacherPaper(),
                        GetProgramAppFolder() + kSideMarkFile);
    std::size_t verified = 0;
    for (auto _ : state) {
        ImageVerifier verifier(paths, "");
        for (const std::string& path : paths) {
            benchmark::DoNotOptimize(verifier.Verdict(path));
        }
        verifier.Finish();
        verified = verifier.VerifiedCount();
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["inflated"] = static_cast<double>(verified);
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(paths.size()) *
                                                           static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void BM_InflateOne(benchmark::State& state) {
    std::ifstream in(Folder().Pool(0, false), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<PngLayout> png = ParsePngLayout(bytes);
    if (!png) {
        state.SkipWithError("the pool image is not taken");
        return;
    }
    PngDataCheck check(state.range(0) == 0 ? PngDataCheck::kDefaultWholeBufferLimit : 0);
    state.SetLabel(state.range(0) == 0 ? "libdeflate, whole" : "zlib, streaming");
    for (auto _ : state) {
        if (!check.Sound(*png)) {
            state.SkipWithError("the pool image is not sound");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(kImageHeight * (1 + kImageWidth * 3)) *
                            state.iterations());
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
}

BENCHMARK(BM_ComposeVerified)
    ->ArgName("verify")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_VerifyAll)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_InflateOne)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
