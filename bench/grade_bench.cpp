// Grading scanned answer sheets at 200 dpi: one page already in memory on one thread, and the
// whole run (JPEG files read, graded on two threads, score files written) over a stack of
// sheets. Counter: sheets per second (items_per_second).
#include "grade/GradeRun.h"
#include "grade/PageGrading.h"
#include "support/SyntheticSheet.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace quorvane {
namespace {

// Measures grading on one shared stack of synthetic sheets, drawn once and kept both as pixel
// matrices and as JPEG files. The in-memory benchmark hands the matrices straight to GradePage,
// while the stack benchmark gives RunGrading the file paths, so the second also pays for reading,
// decoding and writing. The layout and key files that RunGrading needs are written just before its
// timed loop.
constexpr double kScanDpi = 200.0;
constexpr int kStackSheets = 16;
constexpr int kQuestions = 40;
constexpr int kJpegQuality = 50;
constexpr int kTwoCores = 2;

// The constructor parses the layout first, because the key, the drawing and the bubble positions
// all depend on it. scans and files are filled in the same order, so index i is the same sheet in
// both.
struct Stack {
    SheetLayout layout;
    AnswerKey key;
    std::vector<cv::Mat> scans; // grey, as decoded
    std::filesystem::path folder;
    std::vector<std::string> files;

    Stack() {
        testing::SheetPlan plan;
        plan.objective = kQuestions;
        layout = *ParseSheetLayout(testing::SheetLayoutJson(plan)).layout;
        for (int list = 1; list <= kQuestions; ++list) {
            // The right choice rotates with the question number: with five choices, question 4
            // gets 5 and question 5 wraps round to 1.
            key.entries[list] = {list, {list % plan.choices + 1}, 1.0};
        }
        folder = std::filesystem::temp_directory_path() /
                 ("quorvane-grade-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::path sheetPath = folder / "sheet.json";
        // The fixed seed repeats the same marks on every run, so timings stay comparable. Marks
        // are drawn independently of the key, so sheets hold right and wrong answers.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> choice(1, plan.choices);
        for (int sheet = 0; sheet < kStackSheets; ++sheet) {
            cv::Mat page = testing::DrawBasePage(layout, layout.pages.front(), kScanDpi);
            for (int list = 1; list <= kQuestions; ++list) {
                testing::FillBubble(
                    page, layout.pages.front(),
                    *testing::ChoiceCircle(layout, layout.pages.front(), list, choice(random)),
                    kScanDpi, testing::Pencil::Dark, random);
            }
            // The first value cycles through -2, -1, 0, 1 and 2: sheet 0 gets -2, sheet 4 gets 2
            // and sheet 5 starts again at -2.
            const cv::Mat scan = testing::Scan(
                page, {(sheet % 5) - 2.0, 1.0, false, 1.0, 0.0005, kJpegQuality}, random);
            scans.push_back(scan);
            files.push_back((folder / ("sheet-" + std::to_string(sheet) + ".jpg")).string());
            cv::imwrite(files.back(), scan, {cv::IMWRITE_JPEG_QUALITY, kJpegQuality});
        }
    }
    ~Stack() {
        // With an error code, a failed removal is dropped instead of throwing out of a destructor
        // at exit.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Built on the first call, which both benchmarks make before their timed loops, and destroyed at
// process exit.
Stack& TheStack() {
    static Stack stack;
    return stack;
}

void BM_GradePageInMemory(benchmark::State& state) {
    Stack& stack = TheStack();
    std::size_t next = 0;
    for (auto _ : state) {
        const PageGrade grade =
            GradePage(stack.scans[next++ % stack.scans.size()], stack.layout, stack.key);
        benchmark::DoNotOptimize(grade.score);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradePageInMemory)->Unit(benchmark::kMillisecond);

void BM_GradeStackOfJpegFiles(benchmark::State& state) {
    Stack& stack = TheStack();
    const std::string layoutPath = (stack.folder / "sheet.json").string();
    const std::string keyPath = (stack.folder / "key.txt").string();
    {
        // The plan has to match the one in Stack, or the layout file would not describe the sheets
        // already drawn.
        testing::SheetPlan plan;
        plan.objective = kQuestions;
        std::FILE* file = std::fopen(layoutPath.c_str(), "wb");
        const std::string text = testing::SheetLayoutJson(plan);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        file = std::fopen(keyPath.c_str(), "wb");
        for (const auto& [list, entry] : stack.key.entries) {
            // One question per line as number and choice, such as "1 2" for question 1. Only the
            // first choice is written, which suffices because Stack gives each question exactly
            // one.
            std::fprintf(file, "%d %d\n", list, entry.choices.front());
        }
        std::fclose(file);
    }
    GradeRequest request;
    request.sheetPath = layoutPath;
    request.keyPath = keyPath;
    request.outFolder = (stack.folder / "out").string();
    request.scans = stack.files;
    request.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const GradeOutcome outcome = RunGrading(request);
        if (outcome.pages.size() != stack.files.size()) {
            state.SkipWithError("a sheet was not graded");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(stack.files.size()));
}
// Wall-clock time is used because the default CPU time covers the main thread only and would miss
// work done on others.
BENCHMARK(BM_GradeStackOfJpegFiles)
    ->Arg(1)
    ->Arg(kTwoCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();
