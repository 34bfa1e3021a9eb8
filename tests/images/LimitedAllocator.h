#pragma once

// A libHaru allocator that fails once a budget of allocations is spent, for tests of what a
// failed allocation leaves behind. Pass LimitedAlloc and PlainFree to HPDF_NewEx.

#include <hpdf.h>

#include <cstddef>
#include <cstdlib>

namespace quorvane::testing {

// libHaru allocations left before LimitedAlloc fails; negative for no limit.
inline long allocationsLeft = -1;
// Bytes LimitedAlloc has handed out, for tests of how much a step allocates.
inline std::size_t bytesAllocated = 0;

inline void* HPDF_STDCALL LimitedAlloc(HPDF_UINT size) {
    if (allocationsLeft == 0) {
        return nullptr;
    }
    if (allocationsLeft > 0) {
        --allocationsLeft;
    }
    bytesAllocated += size;
    return std::malloc(size);
}

inline void HPDF_STDCALL PlainFree(void* memory) {
    std::free(memory);
}

} // namespace quorvane::testing
