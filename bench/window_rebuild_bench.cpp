// How long the window takes from a saved change of the exam list to the new paper on screen:
// the watcher's event, the build of the paper shown and the swap of documents, for an exam of
// 25 questions. Each change is one iteration; the median of the changes is reported as
// median_ms. Runs without a display on Qt's offscreen platform.
#include "app/window/CAcroAXDocShim.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/PaperBuilder.h"
#include "fs/Folders.h"
#include "support/PngWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kQuestions = 25;
constexpr int kChanges = 20;
constexpr int kTimeoutMs = 30000;
constexpr std::uint32_t kImageWidth = 900;

void WriteText(const fs::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, so the bytes have been
    // handed to the system before any wait begins.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void WriteImage(const fs::path& path, std::uint32_t height, int shift) {
    fs::create_directories(path.parent_path());
    testing::WritePng(path.string(), {kImageWidth, height},
                      [shift](std::uint32_t x, std::uint32_t y, int c) {
                          // Moves the sampled pattern: with shift 2, pixel (0, 0) takes the sample
                          // at (26, 14).
                          return testing::TextLikeSample(x + 13u * shift, y + 7u * shift, c);
                      });
}

// The exam list of kQuestions "obj" questions (keys 101...); every question's difficulty is
// difficulty, which a change turns over.
std::string ExamList(int difficulty) {
    std::string entries;
    for (int number = 1; number <= kQuestions; ++number) {
        // No comma goes before the first entry. The std::string is needed because two plain
        // character pointers can't be joined with +.
        entries += std::string(entries.empty() ? "" : ",") +
                   "{\"exam_key\":" + std::to_string(100 + number) + ",\"difficulty\":\"d" +
                   std::to_string(difficulty) +
                   "\",\"answer_type_list\":[{\"answer_type\":\"obj\",\"exam_print_height\":400,"
                   "\"obj_print_height\":200,\"answer_print_height\":200,"
                   "\"explain_print_height\":300}]}";
    }
    return "{\"title\":\"bench\",\"exam_list\":[" + entries + "]}";
}

void WriteExam(const fs::path& program) {
    const fs::path qvd = program / "qvd";
    for (int number = 1; number <= kQuestions; ++number) {
        const std::string key = std::to_string(100 + number);
        const fs::path folder = qvd / "local_exam" / ("ek-" + key);
        // Question 1 has key 101, so this is ek-101/101-print-obj-exam.png. The four heights match
        // the print heights that ExamList writes.
        WriteImage(folder / (key + "-print-obj-exam.png"), 400, number);
        WriteImage(folder / (key + "-print-obj-objective.png"), 200, number + 1);
        WriteImage(folder / (key + "-print-obj-answer.png"), 200, number + 2);
        WriteImage(folder / (key + "-print-obj-explain.png"), 300, number + 3);
    }
    WriteImage(qvd / "A001400721.png", 60, 0);
    WriteText(qvd / "exam.txt", ExamList(1));
}

// Takes a copy, so the caller's order survives the sort. The values must not be empty; 20 of them
// give the mean of sorted elements 9 and 10.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_ChangeToShown(benchmark::State& state) {
    const fs::path temp =
        fs::temp_directory_path() / ("quorvane-window-bench-" + std::to_string(::getpid()));
    fs::remove_all(temp);
    const fs::path program = temp / "program";
    WriteExam(program);
    SetProgramAppFolderOverride(program.string());
    SetUserAppFolderOverride((temp / "user").string());
    std::vector<double> latencies;
    {
        CQuorvaneDlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        // Start-up builds must end before the signal is connected and timing starts, or their work
        // would count towards the first change.
        if (!QTest::qWaitFor([&] { return !dialog.Builder()->IsBusy(); }, kTimeoutMs)) {
            state.SkipWithError("the start-up builds did not end");
            return;
        }
        bool shown = false;
        QObject::connect(dialog.Viewer(), &CAcroAXDocShim::PaperShown, [&shown] { shown = true; });
        int difficulty = 1;
        for (auto _ : state) {
            // Cycles 2, 3, 1, so each write differs from the list before it, including the first,
            // which replaces difficulty 1.
            difficulty = difficulty % 3 + 1;
            // Cleared before the write; a flag left from the previous change would end the wait at
            // once.
            shown = false;
            QElapsedTimer timer;
            timer.start();
            WriteText(program / "qvd" / "exam.txt", ExamList(difficulty));
            if (!QTest::qWaitFor([&shown] { return shown; }, kTimeoutMs)) {
                state.SkipWithError("no new paper was shown");
                // Leaves before the timed-out wait is recorded as a latency.
                break;
            }
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            // Manual time is given in seconds, the counters in milliseconds: 0.25 here is 250
            // there. The settling wait below is in neither.
            state.SetIterationTime(seconds);
            latencies.push_back(seconds * 1000.0);
            // The next change comes once everything of this one has settled.
            if (!QTest::qWaitFor([&] { return !dialog.Builder()->IsBusy(); }, kTimeoutMs)) {
                state.SkipWithError("a build did not end");
                break;
            }
        }
    }
    // Median and max_element both need at least one value, and there is none if the first change
    // timed out.
    if (!latencies.empty()) {
        state.counters["median_ms"] = Median(latencies);
        state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
    }
    // The dialog's scope has closed, so the window is gone before its folders are reset and
    // deleted.
    SetProgramAppFolderOverride(std::nullopt);
    SetUserAppFolderOverride(std::nullopt);
    fs::remove_all(temp);
}

BENCHMARK(BM_ChangeToShown)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane::bench

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed. A display or a platform already
    // chosen by the caller is kept.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The user's own settings and recent exams stay untouched.
    const std::string config =
        (std::filesystem::temp_directory_path() / "quorvane-window-bench-config").string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Qt sees only the program name, leaving the benchmark flags to Initialize. QApplication keeps
    // a reference to this count, so it must live as long as the application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
