// Composes and saves a 1,000-question paper with every section on: exam, objective, answer
// and explanation images of about 900 x 400 pixels per question, a shared text image for
// every fifth question, and the 60 x 60 side mark beside each question.
//
// Arguments: loader (0 the library's PNG loader, 1 the pass-through loader) and sharing
// (0 each draw embeds its file, 1 a file is embedded once per paper); all four are run, or
// pick one with --benchmark_filter=BM_ComposePaper/1/0. Counters: the PDF's size, its pages,
// and the peak resident memory of the run (Linux resets the high-water mark before each run;
// elsewhere the process's peak so far).

#include "BenchExam.h"
#include "paper/ExamPaperComposer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace quorvane;
using namespace quorvane::bench;

BenchExamFolder& Folder() {
    static BenchExamFolder folder("quorvane-bench", PoolFile::HardLink);
    return folder;
}

void BM_ComposePaper(benchmark::State& state) {
    const ImageLoader loader =
        state.range(0) == 0 ? ImageLoader::Library : ImageLoader::PassThrough;
    const bool share = state.range(1) != 0;
    state.SetLabel(std::string(loader == ImageLoader::Library ? "decoder alone" : "pass-through") +
                   (share ? ", shared" : ", not shared"));
    const std::string output = Folder().root + "/paper.pdf";
    double pages = 0;
    double failed = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ExamList list = MakeBenchExamList(Folder());
        ResetPeakMemory();
        state.ResumeTiming();

        ExamPaperComposer composer;
        composer.imageLoader = loader;
        composer.shareImages = share;
        if (!composer.OpenDocument()) {
            state.SkipWithError("OpenDocument failed");
            return;
        }
        composer.showAnswers = true;
        composer.showExplanations = true;
        composer.LayOutQuestions(list);
        composer.DrawTitleBlock("Benchmark", "1,000 questions");
        composer.DrawQuestions(list);
        if (!composer.SaveDocument(output)) {
            state.SkipWithError("SaveDocument failed");
            return;
        }
        composer.FreeDocument();

        state.PauseTiming();
        peak = PeakMemoryMiB();
        pages = composer.pageCount;
        failed = static_cast<double>(composer.FailedImages().size());
        state.ResumeTiming();
    }
    state.counters["pdf_MiB"] =
        static_cast<double>(std::filesystem::file_size(output)) / (1024.0 * 1024.0);
    state.counters["pages"] = pages;
    state.counters["failed_images"] = failed;
    state.counters["peak_rss_MiB"] = peak;
}

BENCHMARK(BM_ComposePaper)
    ->ArgNames({"loader", "share"})
    // The pass-through runs first, so the decoder's heap cannot inflate their peak.
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
