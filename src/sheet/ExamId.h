#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The exam's id on its answer sheets: the 64-bit FNV-1a hash of the exam list file's bytes,
// as 16 lowercase hex digits. The same bytes always give the same id; any change of a byte
// gives another one (with the odds of a 64-bit hash).
std::string ExamIdOf(std::string_view listBytes);

} // namespace quorvane
