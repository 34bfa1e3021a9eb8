/*
 * Probes descriptors 0 to 2 in ascending order, points each closed one at /dev/null, and returns
 * flags for what was closed and whether a reopening failed.
 */
#include "fs/StandardDescriptors.h"

#include <fcntl.h>

#include <cerrno>
#include <initializer_list>

namespace quorvane {

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kError = 2;
constexpr char kNullDevice[] = "/dev/null";

// F_GETFD only queries the descriptor, so probing an open one changes nothing.
bool Closed(int descriptor) {
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

} // namespace

ClosedStandardDescriptors OpenClosedStandardDescriptors() {
    ClosedStandardDescriptors closed;
    for (const int descriptor : {kInput, kOutput, kError}) {
        if (!Closed(descriptor)) {
            continue;
        }
        (descriptor == kInput    ? closed.input
         : descriptor == kOutput ? closed.output
                                 : closed.error) = true;
        // The lowest free descriptor is taken, which is this one: those below it are open.
        const int opened = open(kNullDevice, descriptor == kInput ? O_RDONLY : O_WRONLY);
        // A failed open gives -1 and is caught here too; the loop still goes on to the remaining
        // descriptors.
        if (opened != descriptor) {
            closed.reopenFailed = true;
        }
    }
    return closed;
}

} // namespace quorvane
