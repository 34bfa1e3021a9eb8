// Files made to cost a build time or memory out of all proportion to their size on disk. One
// 9000 x 9000 interlaced PNG (the decoder's work: interlaced files are never passed through)
// drawn once and six times into one document: the memory held after the draws should not grow
// with the draws (held_MB), nor the time much beyond one decode. A sparse 2 GiB file (a few
// kilobytes on disk) posing as a PNG, refused by the image loading: in well under a second, and
// without its size in memory (peak_MB).
#include "ResidentMemory.h"
#include "paper/ExamPaperComposer.h"
#include "images/ImageVerifier.h"
#include "pdf/LibraryErrors.h"
#include "images/PaperImages.h"

#include "support/PngWriter.h"

#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

constexpr std::uint32_t kBombPixels = 9000; // width and height
constexpr off_t kSparseBytes = off_t{2} << 30;

std::filesystem::path BenchFolder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quorvane-bomb-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

double PeakMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void RecordInto(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* log) {
    static_cast<LibraryErrorLog*>(log)->Report(errorNo, detailNo);
}

const std::string& BombFile() {
    static const std::string path = [] {
        const std::string made = (BenchFolder() / "bomb.png").string();
        testing::PngSpec spec;
        spec.width = kBombPixels;
        spec.height = kBombPixels;
        spec.colorType = PNG_COLOR_TYPE_GRAY;
        spec.interlaced = true;
        spec.compressionLevel = 9;
        testing::WritePng(made, spec, [](std::uint32_t x, std::uint32_t y, int) {
            return (x / 300 + y / 300) % 2 == 0 ? 255u : 0u;
        });
        return made;
    }();
    return path;
}

// Draws the file state.range(0) times into one document through the paper's image loading.
void BM_DecodedImageDrawnSixTimes(benchmark::State& state) {
    const std::string& path = BombFile();
    const auto draws = static_cast<int>(state.range(0));
    double heldMegabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        const double before = ResidentMegabytes();
        state.ResumeTiming();
        LibraryErrorLog log;
        HPDF_Doc doc = HPDF_New(RecordInto, &log);
        HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
        std::vector<std::string> failures;
        {
            PaperImages images(doc, ImageLoader::PassThrough, false, log, failures);
            for (int i = 0; i < draws; ++i) {
                benchmark::DoNotOptimize(images.Load(path));
            }
        }
        ::malloc_trim(0);
        heldMegabytes = ResidentMegabytes() - before;
        HPDF_Free(doc);
        if (!failures.empty()) {
            state.SkipWithError("the image failed to load");
        }
    }
    state.counters["held_MB"] = heldMegabytes;
    state.counters["file_KB"] =
        static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
}

// A sparse file: zeros only (no signature), or a PNG's signature and header with a chunk that
// claims the rest of the file.
std::string SparseFile(bool withHeader) {
    const std::string path =
        (BenchFolder() / (withHeader ? "sparse-header.png" : "sparse-zeros.png")).string();
    std::string head;
    if (withHeader) {
        head = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\x00\x00\x00\x0dIHDR", 8) +
               std::string("\x00\x00\x01\x00\x00\x00\x01\x00\x08\x00\x00\x00\x00", 13) +
               std::string(4, '\0') + std::string("\x7f\xff\xff\xf0IDAT", 8);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << head;
    if (truncate(path.c_str(), kSparseBytes) != 0) {
        return {};
    }
    return path;
}

void BM_SparseFileRefused(benchmark::State& state) {
    const std::string path = SparseFile(state.range(0) != 0);
    if (path.empty()) {
        state.SkipWithError("cannot make the sparse file");
        return;
    }
    std::size_t refused = 0;
    for (auto _ : state) {
        LibraryErrorLog log;
        HPDF_Doc doc = HPDF_New(RecordInto, &log);
        std::vector<std::string> failures;
        PaperImages images(doc, ImageLoader::PassThrough, false, log, failures);
        ImageVerifier verifier({path}, "");
        images.VerifyWith(&verifier);
        benchmark::DoNotOptimize(images.Load(path)); // prints the library's error line
        refused += failures.size();
        verifier.Finish();
        HPDF_Free(doc);
    }
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The sparse files first: peak_MB is the process's peak so far.
BENCHMARK(BM_SparseFileRefused)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodedImageDrawnSixTimes)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();
