// Reading an exam list of 20,000 entries: decoding the CP949 file, parsing it, and reading
// every entry's fields through the getters. Throughput is counted in bytes of the file.
#include "ExamListGenerator.h"

#include "json/CodePage949.h"
#include "json/JsonFields.h"
#include "json/JsonReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace quorvane {
namespace {

// Splits the loading of an exam list into stages and times each one alone, then all of them
// together. The file bytes and their decoded text are built once on first use and shared, and each
// benchmark fetches them before its loop so that building them is not timed. Apart from field
// reading, which counts entries, rates use the CP949 file size, so the stages can be compared
// directly.
constexpr int kEntries = 20000;

const std::string& ExamListFile() {
    static const std::string file = GenerateExamListCp949(kEntries);
    return file;
}

// The first call also generates the file through ExamListFile. The reference stays valid until
// process exit.
const std::u16string& ExamListText() {
    static const std::u16string text = DecodeCp949(ExamListFile());
    return text;
}

// Every field an exam list entry gives a question record, read as the record reads them.
std::int64_t ReadEntries(const JsonValue& root) {
    // The total only gives the reads a result that the compiler cannot discard. It needs 64 bits:
    // the 20,000 exam keys, from 100,000 to 239,993, already add up to 3,399,930,000, past the
    // 32-bit signed limit.
    std::int64_t sum = 0;
    for (const JsonValue* entry : JsonGetArray(root.members, "exam_list")) {
        const JsonObject& members = entry->members;
        sum += JsonGetInt(members, "text_key") + JsonGetInt(members, "text_height") +
               JsonGetInt(members, "exam_key");
        for (const char* key :
             {"exam_code", "pat_name", "difficulty", "obj_option", "sbj_option", "des_option"}) {
            sum += static_cast<std::int64_t>(JsonGetString(members, key).size());
        }
        for (const JsonValue* type : JsonGetArray(members, "answer_type_list")) {
            sum += static_cast<std::int64_t>(JsonGetString(type->members, "answer_type").size());
            for (const char* key : {"exam_print_height", "obj_print_height", "answer_print_height",
                                    "explain_print_height"}) {
                sum += JsonGetInt(type->members, key);
            }
        }
    }
    return sum;
}

void BM_DecodeCp949(benchmark::State& state) {
    const std::string& file = ExamListFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeCp949(file));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void BM_ParseJsonText(benchmark::State& state) {
    const std::u16string& text = ExamListText();
    for (auto _ : state) {
        auto root = ParseJsonText(text.c_str());
        benchmark::DoNotOptimize(root.get());
        // Releasing the tree is measured on its own below.
        state.PauseTiming();
        // Without this explicit reset the tree would be freed at the end of the iteration, after
        // the clock has restarted.
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ExamListFile().size()));
    // ASCII characters double in size when decoded while two-byte Korean ones keep theirs, so the
    // parser walks more bytes than the rate above counts.
    state.counters["utf16_bytes"] = static_cast<double>(text.size() * sizeof(char16_t));
}

void BM_DestroyTree(benchmark::State& state) {
    const std::u16string& text = ExamListText();
    for (auto _ : state) {
        state.PauseTiming();
        // The reverse of BM_ParseJsonText: here the parse runs with the clock stopped and only the
        // release is timed.
        auto root = ParseJsonText(text.c_str());
        state.ResumeTiming();
        root.reset();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ExamListFile().size()));
}

void BM_ReadEntryFields(benchmark::State& state) {
    const auto root = ParseJsonText(ExamListText().c_str());
    if (!root) {
        state.SkipWithError("the generated exam list does not parse");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadEntries(*root));
    }
    // One item is one exam list entry, so the rate reads as entries per second.
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The whole load as the build run does it: decode, parse, read, release.
void BM_LoadExamList(benchmark::State& state) {
    const std::string& file = ExamListFile();
    for (auto _ : state) {
        // Text and tree are local to the iteration, so freeing both falls inside the measured
        // time.
        const std::u16string text = DecodeCp949(file);
        const auto root = ParseJsonText(text.c_str());
        if (!root) {
            state.SkipWithError("the generated exam list does not parse");
            // Leaving the loop is required, as SkipWithError does not stop it and the next
            // statement dereferences root.
            break;
        }
        benchmark::DoNotOptimize(ReadEntries(*root));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

BENCHMARK(BM_DecodeCp949)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntryFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadExamList)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();
