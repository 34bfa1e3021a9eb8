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

#include "exam/CExamInfo.h"
#include "fs/Folders.h"
#include "paper/DrawnImages.h"
#include "paper/ExamPaperComposer.h"
#include "paper/ImageVerifier.h"
#include "paper/PngChunks.h"
#include "paper/PngDataCheck.h"
#include "support/PngWriter.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace quorvane;

constexpr int kQuestions = 1000;
constexpr int kTextEvery = 5;
constexpr int kDistinctImages = 24;
constexpr std::uint32_t kImageWidth = 900;
constexpr std::uint32_t kImageHeight = 400;
constexpr std::uint32_t kTextImageHeight = 500;
constexpr std::uint32_t kSideMarkPixels = 60;
// Print heights as the exam list gives them (points = value x 0.228815).
constexpr int kExamPrintHeight = 420;
constexpr int kObjPrintHeight = 180;
constexpr int kAnswerPrintHeight = 260;
constexpr int kExplainPrintHeight = 520;
constexpr std::int32_t kTextHeight = 110; // points

float Points(int printHeight) {
    return static_cast<float>(printHeight * 0.228815);
}

// The program folder: a pool of distinct images, each path of the paper a copy of one.
class BenchFolder {
public:
    BenchFolder() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "quorvane-verify-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            std::abort();
        }
        root = templ;
        std::filesystem::create_directories(root + "/qvd/images");
        SetProgramAppFolderOverride(root);
        testing::WritePng(root + "/qvd/A001400721.png", {kSideMarkPixels, kSideMarkPixels},
                          testing::TextLikeSample);
        for (int i = 0; i < kDistinctImages; ++i) {
            auto sample = [i](std::uint32_t x, std::uint32_t y, int c) {
                return testing::TextLikeSample(x + 13u * i, y + 7u * i, c);
            };
            testing::WritePng(Pool(i, false), {kImageWidth, kImageHeight}, sample);
            testing::WritePng(Pool(i, true), {kImageWidth, kTextImageHeight}, sample);
        }
    }
    ~BenchFolder() {
        SetProgramAppFolderOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string ImagePath(int question, const std::string& section) {
        const std::string path =
            root + "/qvd/images/" + std::to_string(question) + "-" + section + ".png";
        if (!std::filesystem::exists(path)) {
            const int pool = (question * 4 + static_cast<int>(section.size())) % kDistinctImages;
            std::filesystem::copy_file(Pool(pool, section == "text"), path);
        }
        return path;
    }

    std::string Pool(int i, bool text) const {
        return root + "/qvd/pool-" + std::to_string(i) + (text ? "-text" : "") + ".png";
    }

    std::string root;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

ExamList MakeList() {
    ExamList list;
    for (int i = 0; i < kQuestions; ++i) {
        auto question = std::make_unique<CExamInfo>();
        question->answerType = "obj";
        question->difficulty = "d" + std::to_string(1 + i % 4);
        auto heights = std::make_unique<PrintHeights>();
        heights->examHeight = Points(kExamPrintHeight);
        heights->objHeight = Points(kObjPrintHeight);
        heights->questionHeight = heights->objHeight + heights->examHeight;
        heights->answerHeight = Points(kAnswerPrintHeight);
        heights->explainHeight = Points(kExplainPrintHeight);
        question->objHeights = std::move(heights);
        if (i % kTextEvery == 0) {
            question->textKey = 1 + i / kTextEvery;
            question->textHeight = kTextHeight;
            question->textImagePath = Folder().ImagePath(i, "text");
        }
        question->examImagePath = Folder().ImagePath(i, "exam");
        question->objectiveImagePath = Folder().ImagePath(i, "objective");
        question->answerImagePath = Folder().ImagePath(i, "answer");
        question->explainImagePath = Folder().ImagePath(i, "explain");
        list.push_back(std::move(question));
    }
    return list;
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
        ExamList list = MakeList();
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
    ExamList list = MakeList();
    // Placements, so that every section counts as drawn.
    ExamPaperComposer layout;
    layout.showAnswers = true;
    layout.showExplanations = true;
    layout.OpenDocument();
    layout.LayOutQuestions(list);
    const std::vector<std::string> paths = DrawnImagePaths(list, true, true);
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
