// The exam list check the build run adds: the raw bytes (encoding, NUL blocks), a second
// parse of the list, and the values of every entry, against the load the build does anyway.

#include "ExamListGenerator.h"
#include "exam/ExamListCheck.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace quorvane {
namespace {

// The tallest column of the paper, PDF points.
constexpr double kColumnHeight = 702.832;

void Report(benchmark::State& state, const std::string& bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Encoding marks and NUL bytes (the generated list has none: one memchr per block).
void BM_CheckListBytes(benchmark::State& state) {
    const std::string cp949 = GenerateExamListCp949(static_cast<int>(state.range(0)));
    const ListCheckLimits limits{kColumnHeight, 10};
    for (auto _ : state) {
        std::vector<ListWarning> warnings = CheckListBytes(cp949, limits);
        benchmark::DoNotOptimize(warnings.data());
    }
    Report(state, cp949);
}
BENCHMARK(BM_CheckListBytes)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The values of a parsed list (text keys are looked for on disk, in a missing folder).
void BM_CheckListValues(benchmark::State& state) {
    const std::string cp949 = GenerateExamListCp949(static_cast<int>(state.range(0)));
    const std::unique_ptr<JsonValue> root = ParseJsonText(DecodeCp949(cp949).c_str());
    const ListCheckLimits limits{kColumnHeight, 10};
    for (auto _ : state) {
        std::vector<ListWarning> warnings = CheckListValues(root.get(), limits);
        benchmark::DoNotOptimize(warnings.data());
    }
    Report(state, cp949);
}
BENCHMARK(BM_CheckListValues)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The second decode and parse the check makes.
void BM_ParseListAgain(benchmark::State& state) {
    const std::string cp949 = GenerateExamListCp949(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::unique_ptr<JsonValue> root = ParseJsonText(DecodeCp949(cp949).c_str());
        benchmark::DoNotOptimize(root.get());
    }
    Report(state, cp949);
}
BENCHMARK(BM_ParseListAgain)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();
