// Loading the exam list into records: CP949 decoding, parsing and LoadFromEntry for each
// element, as the build run does it.

#include "ExamListGenerator.h"
#include "exam/CExamInfo.h"
#include "json/CodePage949.h"
#include "json/JsonFields.h"
#include "json/JsonReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace quorvane {
namespace {

// Times turning a generated exam list into question records, once along the full path from CP949
// bytes through UTF-16 text and a JSON tree, and once from a finished tree alone. The gap between
// the two is roughly the cost of decoding, parsing and freeing the tree. Input is generated before
// the timed loops, so it stays out of both figures.
constexpr int kExamListEntries = 20000;

// Text that does not parse gives an empty list, so the caller has to compare the size. The tree
// dies on return while the records live on, so a record must not keep pointers into its entry.
ExamList LoadExamList(const std::string& cp949) {
    ExamList examList;
    const std::u16string text = DecodeCp949(cp949);
    const std::unique_ptr<JsonValue> root = ParseJsonText(text.c_str());
    if (root) {
        for (const JsonValue* entry : JsonGetArray(root->members, "exam_list")) {
            auto record = std::make_unique<CExamInfo>();
            record->LoadFromEntry(entry->members);
            examList.push_back(std::move(record));
        }
    }
    return examList;
}

// The whole load of the build run: decode, parse, one record per entry, tree released.
void BM_LoadExamList(benchmark::State& state) {
    const std::string cp949 = GenerateExamListCp949(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ExamList examList = LoadExamList(cp949);
        // A failed parse arrives here as size 0 against 20,000 instead of passing for a very fast
        // run.
        if (examList.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the exam list did not load whole");
        }
        benchmark::DoNotOptimize(examList.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(cp949.size()));
    state.counters["bytes"] = static_cast<double>(cp949.size());
}
BENCHMARK(BM_LoadExamList)->Arg(kExamListEntries)->Unit(benchmark::kMillisecond);

// LoadFromEntry alone, over a tree parsed once.
void BM_LoadFromEntryOnly(benchmark::State& state) {
    const std::u16string text = DecodeCp949(GenerateExamListCp949(kExamListEntries));
    // Must outlive the loop below, since the entry pointers lead into this tree.
    const std::unique_ptr<JsonValue> root = ParseJsonText(text.c_str());
    if (!root) {
        state.SkipWithError("the exam list does not parse");
        return;
    }
    const JsonArrayRef entries = JsonGetArray(root->members, "exam_list");
    for (auto _ : state) {
        ExamList examList;
        // Reserving keeps regrowth of the list out of this figure; LoadExamList grows its list as
        // it goes.
        examList.reserve(entries.size());
        for (const JsonValue* entry : entries) {
            auto record = std::make_unique<CExamInfo>();
            record->LoadFromEntry(entry->members);
            examList.push_back(std::move(record));
        }
        benchmark::DoNotOptimize(examList.data());
    }
}
BENCHMARK(BM_LoadFromEntryOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();
