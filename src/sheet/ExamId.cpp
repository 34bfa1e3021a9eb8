/*
 * Folds the bytes one by one into a 64-bit number and prints it as text of fixed length.
 */
#include "sheet/ExamId.h"

#include <cstdint>
#include <cstdio>

namespace quorvane {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

} // namespace

std::string ExamIdOf(std::string_view listBytes) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (const char byte : listBytes) {
        // Without the cast, a byte from 0x80 up could be sign-extended and flip the hash's upper
        // bits.
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace quorvane
