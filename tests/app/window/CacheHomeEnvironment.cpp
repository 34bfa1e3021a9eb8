// The window builds papers, which remember verified images in the cache home.
#include "support/CacheHomeEnvironment.h"

namespace {

const ::testing::Environment* const kCacheHome =
    ::testing::AddGlobalTestEnvironment(new quorvane::testing::CacheHomeEnvironment);

} // namespace
