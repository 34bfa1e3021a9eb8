// Builds the 1,000- and 5,000-question exam papers as quorvane-build does (BuildExamPaper: the
// list read, the layout, every image loaded and drawn, the paper saved), from image files of
// their own for every question (share 1: as with --share-images, the side mark embedded once), and
// measures in the same run the floor of that work: reading every one of those PNG files and writing
// as many bytes to one file, flushed to disk, in one process. Both run with a warm page cache
// (every file is read once before) and, after the first round, a warm verification cache.
//
// The exam folders are made once under /tmp/quorvane-bench-images and kept between runs (the
// first run spends some minutes writing about 21,000 PNG files). Each exam runs kRounds rounds of
// floor then build. Counters (medians over the rounds): wall_s (the build), floor_s, wall_to_floor
// (paired per round), cpu_s and floor_cpu_s (user and system time of each); png_MiB (the files
// read), pdf_MiB; above_base_MiB (the highest rise of the resident set during a build over what
// was resident before it, Linux resetting the high-water mark first), records_MiB (what loading
// the exam list alone takes) and their difference beyond_records_MiB.

#include "BenchExam.h"
#include "app/BuildRun.h"
#include "app/ListCheckRun.h"
#include "app/ExamListFile.h"
#include "fs/Folders.h"
#include "paper/ExamPaperComposer.h"
#include "support/PngWriter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvane;
using namespace quorvane::bench;
namespace fs = std::filesystem;

constexpr char kRoot[] = "/tmp/quorvane-bench-images";
constexpr char kReadyMarker[] = "/ready-v1";
constexpr int kMaxQuestions = 5000;
constexpr int kFirstKey = 100000;
constexpr int kPngCompression = 3;
constexpr std::size_t kCopyBlockBytes = std::size_t{1} << 20;
constexpr const char* kSections[] = {"exam", "objective", "answer", "explain"};
// Rounds of floor and build per exam; their medians are reported.
constexpr int kRounds = 5;

double MiB(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::string ImagesFolder() {
    return std::string(kRoot) + "/images";
}

int Key(int question) {
    return kFirstKey + question;
}

int TextKey(int question) {
    return 1 + question / kTextEvery;
}

bool HasText(int question) {
    return question % kTextEvery == 0;
}

std::string SectionPath(int question, const std::string& section) {
    const std::string key = std::to_string(Key(question));
    return ImagesFolder() + "/local_exam/ek-" + key + "/" + key + "-print-obj-" + section + ".png";
}

std::string TextPath(int question) {
    const std::string key = std::to_string(TextKey(question));
    return ImagesFolder() + "/local_text/tk-" + key + "/" + key + "-print-text.png";
}

std::string ProgramFolder(int questions) {
    return std::string(kRoot) + "/program-" + std::to_string(questions);
}

// The PNG files of the exam, each once, the side mark among them, named as the build names
// them (through the program folder's links), so that both look up the same paths.
std::vector<std::string> ExamFiles(int questions) {
    const std::string images = ImagesFolder();
    const auto asBuilt = [&](const std::string& path) {
        return ProgramFolder(questions) + "/qvd" + path.substr(images.size());
    };
    std::vector<std::string> files{asBuilt(images + "/A001400721.png")};
    for (int i = 0; i < questions; ++i) {
        if (HasText(i)) {
            files.push_back(asBuilt(TextPath(i)));
        }
        for (const char* section : kSections) {
            files.push_back(asBuilt(SectionPath(i, section)));
        }
    }
    return files;
}

// Scanned-looking text strokes shifted per file, with sparse specks, so that every file has
// data of its own and compresses about as scanned questions do.
void WriteImage(const std::string& path, std::uint32_t height, std::uint32_t seed) {
    if (fs::exists(path)) {
        return;
    }
    fs::create_directories(fs::path(path).parent_path());
    const std::string partial = path + ".partial";
    testing::WritePng(partial,
                      {.width = kImageWidth,
                       .height = height,
                       .colorType = PNG_COLOR_TYPE_GRAY,
                       .compressionLevel = kPngCompression},
                      [seed](std::uint32_t x, std::uint32_t y, int c) -> std::uint32_t {
                          if (testing::TextLikeSample(x + 13u * seed, y + 7u * seed, c) < 128) {
                              return 30;
                          }
                          std::uint32_t h = (x * 2654435761u) ^ (y * 40503u) ^ (seed * 977u);
                          h ^= h >> 15;
                          h *= 2246822519u;
                          h ^= h >> 13;
                          return (h & 0xFF) < 3 ? 200 + (h >> 8 & 31) : 255;
                      });
    fs::rename(partial, path);
}

std::string ExamListText(int questions) {
    std::string list = "{\"exam_list\":[";
    for (int i = 0; i < questions; ++i) {
        list += i == 0 ? "\n{" : ",\n{";
        list += "\"exam_key\":" + std::to_string(Key(i));
        list += ",\"difficulty\":\"d" + std::to_string(1 + i % 4) + "\"";
        list += ",\"text_key\":" + std::to_string(HasText(i) ? TextKey(i) : 0);
        list += ",\"text_height\":" + std::to_string(HasText(i) ? 110 : 0);
        list += ",\"answer_type_list\":[{\"answer_type\":\"obj\",\"exam_print_height\":420,"
                "\"obj_print_height\":180,\"answer_print_height\":260,"
                "\"explain_print_height\":520}]}";
    }
    return list + "\n]}\n";
}

std::string UserFolder(int questions) {
    return std::string(kRoot) + "/user-" + std::to_string(questions);
}

// Every image of the largest exam, and a program folder per exam size whose qvd/ links to them.
void MakeExamFolders() {
    fs::create_directories(ImagesFolder());
    if (!fs::exists(ImagesFolder() + "/A001400721.png")) {
        testing::WritePng(ImagesFolder() + "/A001400721.png", {kSideMarkPixels, kSideMarkPixels},
                          testing::TextLikeSample);
    }
    if (!fs::exists(std::string(kRoot) + kReadyMarker)) {
        for (int i = 0; i < kMaxQuestions; ++i) {
            if (HasText(i)) {
                WriteImage(TextPath(i), kTextImageHeight, static_cast<std::uint32_t>(7 * i + 5));
            }
            for (std::uint32_t s = 0; s < 4; ++s) {
                WriteImage(SectionPath(i, kSections[s]), kImageHeight,
                           static_cast<std::uint32_t>(7 * i) + s);
            }
        }
        std::ofstream(std::string(kRoot) + kReadyMarker) << "complete\n";
    }
    for (const int questions : {1000, kMaxQuestions}) {
        const std::string qvd = ProgramFolder(questions) + "/qvd";
        fs::create_directories(qvd);
        for (const char* name : {"local_exam", "local_text", "A001400721.png"}) {
            if (!fs::exists(fs::symlink_status(qvd + "/" + name))) {
                fs::create_symlink(ImagesFolder() + "/" + name, qvd + "/" + name);
            }
        }
        std::ofstream(qvd + "/exam.txt", std::ios::binary) << ExamListText(questions);
    }
}

// Reads every file into one block and, when out is open, writes what was read there.
std::uint64_t CopyFiles(const std::vector<std::string>& files, int out) {
    std::unique_ptr<char[]> block(new char[kCopyBlockBytes]);
    std::uint64_t total = 0;
    for (const std::string& path : files) {
        const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            std::abort();
        }
        for (ssize_t got; (got = read(in, block.get(), kCopyBlockBytes)) > 0;) {
            total += static_cast<std::uint64_t>(got);
            if (out >= 0 && write(out, block.get(), static_cast<std::size_t>(got)) != got) {
                std::abort();
            }
        }
        close(in);
    }
    return total;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// User and system time of the process so far: on a shared machine the wall time depends on
// the other processes, the processor time much less.
double ProcessorSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double processor = 0;
};

template <typename Work> Timing Measure(Work work) {
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorSeconds();
    work();
    return {SecondsSince(start), ProcessorSeconds() - processorStart};
}

void CopyToOneFile(const std::vector<std::string>& files, const std::string& output) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CopyFiles(files, out);
    if (out < 0 || fsync(out) != 0 || close(out) != 0) {
        std::abort();
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Resident memory the exam list's records take once loaded, as the build loads them.
double RecordsMiB() {
    ResetPeakMemory();
    const double base = StatusMiB("VmRSS:").value_or(0);
    {
        ExamList list;
        const ListCheckLimits limits = PaperListCheckLimits();
        LoadExamListFile(GetProgramAppFolder(), list, &limits);
        benchmark::DoNotOptimize(list.data());
    }
    return StatusMiB("VmHWM:").value_or(0) - base;
}

// Each iteration is one round: the floor, then the build, back to back, so that both see the
// same machine; the counters are the medians over the rounds (the ratio paired per round) and
// the highest peak.
void BM_BuildPaper(benchmark::State& state) {
    const int questions = static_cast<int>(state.range(0));
    const bool share = state.range(1) != 0;
    MakeExamFolders();
    const std::vector<std::string> files = ExamFiles(questions);
    fs::create_directories(UserFolder(questions));
    const std::string floorFile = UserFolder(questions) + "/floor.bin";
    const std::uint64_t pngBytes = CopyFiles(files, -1); // warms the page cache
    SetProgramAppFolderOverride(ProgramFolder(questions));
    SetUserAppFolderOverride(UserFolder(questions));
    const double records = RecordsMiB();
    BuildReport report;
    std::vector<double> walls;
    std::vector<double> floors;
    std::vector<double> ratios;
    std::vector<double> processors;
    std::vector<double> floorProcessors;
    double peak = 0;
    double aboveBase = 0;
    for (auto _ : state) {
        const Timing floor = Measure([&] { CopyToOneFile(files, floorFile); });
        ResetPeakMemory();
        const double base = StatusMiB("VmRSS:").value_or(0);
        const Timing build = Measure([&] {
            ExamPaperComposer composer;
            composer.shareImages = share;
            if (composer.OpenDocument()) {
                ExamList list;
                report = BuildExamPaper(composer, list);
            }
        });
        const double roundPeak = StatusMiB("VmHWM:").value_or(0);
        peak = std::max(peak, roundPeak);
        aboveBase = std::max(aboveBase, roundPeak - base);
        walls.push_back(build.wall);
        floors.push_back(floor.wall);
        ratios.push_back(build.wall / floor.wall);
        processors.push_back(build.processor);
        floorProcessors.push_back(floor.processor);
        state.SetIterationTime(build.wall);
    }
    SetProgramAppFolderOverride(std::nullopt);
    SetUserAppFolderOverride(std::nullopt);
    if (!report.written || !report.failedImages.empty()) {
        state.SkipWithError("the paper was not written whole");
        return;
    }
    state.counters["wall_s"] = Median(walls);
    state.counters["floor_s"] = Median(floors);
    state.counters["wall_to_floor"] = Median(ratios);
    state.counters["cpu_s"] = Median(processors);
    state.counters["floor_cpu_s"] = Median(floorProcessors);
    state.counters["png_MiB"] = MiB(pngBytes);
    state.counters["pdf_MiB"] = MiB(fs::file_size(report.outputPath));
    state.counters["peak_MiB"] = peak;
    state.counters["above_base_MiB"] = aboveBase;
    state.counters["records_MiB"] = records;
    state.counters["beyond_records_MiB"] = aboveBase - records;
}

BENCHMARK(BM_BuildPaper)
    ->ArgNames({"questions", "share"})
    ->ArgsProduct({{1000, kMaxQuestions}, {0, 1}})
    ->Iterations(kRounds)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

} // namespace

BENCHMARK_MAIN();
