// Writes the papers of the 1,000-question benchmark exam (the generated exam list, every image
// file present) through BuildPapers: the teacher paper alone, as a run without options does,
// and all four papers in one run. Images are about 900 x 400 pixels, texts 900 x 500, linked
// from a small pool of distinct files.
//
// Counters: pages of all papers written and of each paper, and the papers' total size.

#include "BenchExam.h"
#include "ExamListGenerator.h"
#include "app/ExamListFile.h"
#include "app/PaperRun.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace quorvane;
using namespace quorvane::bench;

// The program folder of the exam; made once, removed at exit.
class BenchFolder {
public:
    BenchFolder() {
        root = MakeTempFolder("quorvane-papers");
        program = root + "/program";
        std::filesystem::create_directories(program + "/qvd");
        std::ofstream(program + "/qvd/exam.txt", std::ios::binary)
            << GenerateExamListCp949(kQuestions);
        WriteImagePool(program + "/qvd", root);
        // Every path the records name gets a file.
        ExamList list;
        LoadExamListFile(program, list);
        int n = 0;
        for (const auto& question : list) {
            for (const std::string* path :
                 {&question->examImagePath, &question->objectiveImagePath,
                  &question->answerImagePath, &question->explainImagePath}) {
                Link(*path, Pool(n++ % kDistinctImages, false));
            }
            if (question->textKey > 0) {
                Link(question->textImagePath, Pool(question->textKey % kDistinctImages, true));
            }
        }
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string root;
    std::string program;

private:
    std::string Pool(int i, bool text) const { return PoolImagePath(root, i, text); }

    static void Link(const std::string& path, const std::string& pool) {
        if (path.empty() || std::filesystem::exists(path)) {
            return;
        }
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::create_hard_link(pool, path);
    }
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void BM_BuildPapers(benchmark::State& state) {
    const bool all = state.range(0) != 0;
    state.SetLabel(all ? "teacher, student, solutions, key" : "teacher alone");
    PaperRequest request;
    if (all) {
        request.papers.assign(std::begin(kAllPaperKinds), std::end(kAllPaperKinds));
    }
    request.programFolder = Folder().program;
    request.userFolder = Folder().root + "/user";
    double pages = 0;
    double bytes = 0;
    double problems = 0;
    for (auto _ : state) {
        const PaperRunResult result = BuildPapers(request);
        state.PauseTiming();
        pages = 0;
        bytes = 0;
        for (const PaperResult& paper : result.papers) {
            if (!paper.written) {
                state.SkipWithError("a paper was not written");
                return;
            }
            pages += paper.pageCount;
            state.counters["pages_" + std::string(PaperKindName(paper.kind))] = paper.pageCount;
            bytes += static_cast<double>(std::filesystem::file_size(paper.outputPath));
        }
        problems = static_cast<double>(result.problems.size());
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = bytes / (1024.0 * 1024.0);
    state.counters["problems"] = problems;
}

BENCHMARK(BM_BuildPapers)
    ->ArgName("all")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
