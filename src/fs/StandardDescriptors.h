#pragma once

namespace quorvane {

// Which of descriptors 0, 1 and 2 were closed, and now hold /dev/null.
struct ClosedStandardDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
    bool reopenFailed = false; // one of them could not be opened on /dev/null
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes one of them (a line printed to a closed standard output would
// otherwise land in that file). To be called first thing in main; what was closed is still
// the caller's to report (a path printed to /dev/null has not reached the user).
ClosedStandardDescriptors OpenClosedStandardDescriptors();

} // namespace quorvane
