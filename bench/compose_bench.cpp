// Composes and saves a 1,000-question paper with every section on: exam, objective, answer
// and explanation images of about 900 x 400 pixels per question, a shared text image for
// every fifth question, and the 60 x 60 side mark beside each question.
//
// Arguments: loader (0 the library's PNG loader, 1 the pass-through loader) and sharing
// (0 each draw embeds its file, 1 a file is embedded once per paper); all four are run, or
// pick one with --benchmark_filter=BM_ComposePaper/1/0. Counters: the PDF's size, its pages,
// and the peak resident memory of the run (Linux resets the high-water mark before each run;
// elsewhere the process's peak so far).

#include "fs/Folders.h"
#include "paper/ExamPaperComposer.h"
#include "support/PngWriter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

constexpr int kQuestions = 1000;
constexpr int kTextEvery = 5;
constexpr int kDistinctImages = 24; // files behind the paper's paths, linked under each name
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

// The program folder with every image file; made once, removed at exit.
class BenchFolder {
public:
    BenchFolder() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            std::abort();
        }
        root = templ;
        std::filesystem::create_directories(root + "/qvd/images");
        SetProgramAppFolderOverride(root);
        testing::WritePng(root + "/qvd/A001400721.png", {kSideMarkPixels, kSideMarkPixels},
                          testing::TextLikeSample);
        for (int i = 0; i < kDistinctImages; ++i) {
            // Shifted strokes, so that the files differ as scanned questions do.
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

    // A path of its own for every image of the paper, hard-linked to a pool file.
    std::string ImagePath(int question, const std::string& section) {
        const std::string path =
            root + "/qvd/images/" + std::to_string(question) + "-" + section + ".png";
        if (!std::filesystem::exists(path)) {
            const int pool = (question * 4 + static_cast<int>(section.size())) % kDistinctImages;
            std::filesystem::create_hard_link(Pool(pool, section == "text"), path);
        }
        return path;
    }

    std::string root;

private:
    std::string Pool(int i, bool text) const {
        return root + "/qvd/pool-" + std::to_string(i) + (text ? "-text" : "") + ".png";
    }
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

// Resets the resident-set high-water mark where Linux allows it.
// Starts a new peak at the memory in use now. What an earlier run freed is handed back to the
// system first; otherwise it would stay resident and count as this run's peak.
void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0; // kB
        }
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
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
        ExamList list = MakeList();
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
