// Embedding question images: the pass-through loader against the library's PNG loader, each
// drawing 900 x 400 text-like RGB PNG files (read from disk at every draw) on one page and
// saving the document, with compression mode 15 as the composer sets it; and, on the same
// images with an alpha channel, the library's PNG loader against our decoder. Counters: draws
// per second, the PDF's size and the memory the document holds once every image is loaded.
#include "ResidentMemory.h"
#include "fs/RegularFile.h"
#include "images/PngDecoder.h"
#include "images/PngPassThrough.h"
#include "images/RawImageEmbedding.h"

#include "support/PngWriter.h"

#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

constexpr std::uint32_t kImageWidth = 900;  // pixels
constexpr std::uint32_t kImageHeight = 400; // pixels
constexpr int kDistinctFiles = 50;
constexpr HPDF_REAL kDrawWidth = 209.365725f; // PDF points, the question image's width
constexpr HPDF_REAL kDrawHeight = 93.0f;      // PDF points
// A page holds at most 4,095 resources in libHaru; a paper has a handful of images per page.
constexpr int kDrawsPerPage = 25;

std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() /
           ("quorvane-png-bench-" + std::to_string(::getpid()));
}

struct BenchFiles {
    std::filesystem::path folder;
    std::vector<std::string> paths;
    std::string pdfPath;
};

// Text-like images, each shifted by its index so that no two files are the same.
BenchFiles MakeFiles(int colorType, const std::string& prefix) {
    BenchFiles made;
    made.folder = BenchFolder();
    std::filesystem::create_directories(made.folder);
    testing::PngSpec spec;
    spec.width = kImageWidth;
    spec.height = kImageHeight;
    spec.colorType = colorType;
    for (int i = 0; i < kDistinctFiles; ++i) {
        const std::string path = (made.folder / (prefix + std::to_string(i) + ".png")).string();
        const auto shift = static_cast<std::uint32_t>(i * 7);
        testing::WritePng(path, spec, [shift](std::uint32_t x, std::uint32_t y, int c) {
            const std::uint32_t ink = testing::TextLikeSample(x + shift, y, 0);
            // The alpha channel: strokes opaque, the paper around them transparent.
            return c == 3 ? (ink == 255 ? 0u : 255u) : ink;
        });
        made.paths.push_back(path);
    }
    made.pdfPath = (made.folder / (prefix + "paper.pdf")).string();
    return made;
}

const BenchFiles& Files() {
    static const BenchFiles files = MakeFiles(PNG_COLOR_TYPE_RGB, "q");
    return files;
}

// The same text-like images with an alpha channel: the files the pass-through loader leaves
// to the other loader.
const BenchFiles& AlphaFiles() {
    static const BenchFiles files = MakeFiles(PNG_COLOR_TYPE_RGB_ALPHA, "a");
    return files;
}

enum class Loader { PassThrough, Library, Decoder };

// The composer's decoding path: a regular file opened without blocking, decoded, embedded.
HPDF_Image LoadDecoded(HPDF_Doc doc, const std::string& path) {
    RegularFile file(path);
    const PngDecodeResult decoded = DecodePng(file.Stream());
    return decoded.status == PngDecodeStatus::Decoded ? EmbedDecodedPng(doc, decoded.image)
                                                      : nullptr;
}

void CountError(HPDF_STATUS /*errorNo*/, HPDF_STATUS /*detailNo*/, void* errors) {
    ++*static_cast<int*>(errors);
}

void DrawAndSave(benchmark::State& state, Loader loader, const BenchFiles& files) {
    const auto draws = static_cast<int>(state.range(0));
    double heldMegabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        const double before = ResidentMegabytes();
        state.ResumeTiming();

        int errors = 0;
        HPDF_Doc doc = HPDF_New(CountError, &errors);
        HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
        HPDF_Page page = nullptr;
        for (int i = 0; i < draws; ++i) {
            if (i % kDrawsPerPage == 0) {
                page = HPDF_AddPage(doc);
            }
            const std::string& path = files.paths[static_cast<std::size_t>(i % kDistinctFiles)];
            HPDF_Image image =
                loader == Loader::PassThrough ? LoadPngPassThrough(doc, path) : nullptr;
            if (loader == Loader::Decoder) {
                image = LoadDecoded(doc, path);
            } else if (!image) {
                image = HPDF_LoadPngImageFromFile(doc, path.c_str());
            }
            HPDF_Page_DrawImage(page, image, 0, 0, kDrawWidth, kDrawHeight);
        }
        heldMegabytes = ResidentMegabytes() - before;
        HPDF_SaveToFile(doc, files.pdfPath.c_str());
        HPDF_Free(doc);
        if (errors != 0) {
            state.SkipWithError("the library reported an error");
        }
    }
    state.counters["draws_per_s"] =
        benchmark::Counter(static_cast<double>(draws) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["held_MB"] = heldMegabytes;
    state.counters["pdf_MB"] =
        static_cast<double>(std::filesystem::file_size(files.pdfPath)) / (1024.0 * 1024.0);
}

void BM_PassThroughLoader(benchmark::State& state) {
    DrawAndSave(state, Loader::PassThrough, Files());
}
void BM_LibraryLoader(benchmark::State& state) {
    DrawAndSave(state, Loader::Library, Files());
}
// The library's loader as the composer used it before our decoder replaced it.
void BM_LibraryLoaderAlpha(benchmark::State& state) {
    DrawAndSave(state, Loader::Library, AlphaFiles());
}
void BM_DecoderAlpha(benchmark::State& state) {
    DrawAndSave(state, Loader::Decoder, AlphaFiles());
}

// The parser alone on a file already in memory.
void BM_ParsePng(benchmark::State& state) {
    std::ifstream in(Files().paths.front(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParsePngForPassThrough(bytes));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_ParsePng);
BENCHMARK(BM_PassThroughLoader)->Arg(500)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryLoader)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryLoaderAlpha)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderAlpha)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(quorvane::BenchFolder(), ignored);
    return 0;
}
