// Feeds arbitrary bytes to the exam list check as a list file: the byte check on the raw
// bytes, the value check on whatever tree the reader makes of them. Every NUL warning must
// point at a NUL and stay inside the file and its block.
#include "exam/ExamListCheck.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace quorvane;

// The list reader's block.
constexpr std::size_t kBlockSize = 1024;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ListCheckLimits limits{702.832, 3};
    std::size_t nulWarnings = 0;
    for (const ListWarning& warning : CheckListBytes(bytes, limits)) {
        Check(warning.questionNumber >= 0);
        if (warning.kind != ListWarningKind::NulByte) {
            continue;
        }
        ++nulWarnings;
        Check(warning.offset < size && bytes[warning.offset] == '\0');
        Check(warning.count >= 1 && warning.offset + warning.count <= size);
        Check(warning.offset / kBlockSize == (warning.offset + warning.count - 1) / kBlockSize);
    }
    Check(nulWarnings <= limits.maxNulWarnings);

    // The text the build reads: each block cut at its first NUL.
    std::string text;
    for (std::size_t start = 0; start < size; start += kBlockSize) {
        const std::string_view block = bytes.substr(start, kBlockSize);
        text.append(block.substr(0, block.find('\0')));
    }
    const auto root = ParseJsonText(DecodeCp949(text).c_str());
    for (const ListWarning& warning : CheckListValues(root.get(), limits)) {
        Check(warning.questionNumber >= 1);
    }
    return 0;
}
