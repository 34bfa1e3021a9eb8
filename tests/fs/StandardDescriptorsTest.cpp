#include "fs/StandardDescriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

bool IsNullDevice(int descriptor) {
    struct stat null {};
    struct stat status {};
    return stat("/dev/null", &null) == 0 && fstat(descriptor, &status) == 0 &&
           S_ISCHR(status.st_mode) && status.st_rdev == null.st_rdev;
}

// In a child process: closes the descriptors, reopens them, and says through its exit status
// what it found (0 when all is as expected; a different number for each fault).
int RunInChild(const std::vector<int>& closedDescriptors) {
    const pid_t child = fork();
    if (child == 0) {
        for (const int descriptor : closedDescriptors) {
            close(descriptor);
        }
        const ClosedStandardDescriptors closed = OpenClosedStandardDescriptors();
        bool wasClosed[] = {false, false, false};
        for (const int descriptor : closedDescriptors) {
            wasClosed[descriptor] = true;
        }
        if (closed.reopenFailed || closed.input != wasClosed[0] || closed.output != wasClosed[1] ||
            closed.error != wasClosed[2]) {
            _exit(10);
        }
        for (const int descriptor : closedDescriptors) {
            if (!IsNullDevice(descriptor)) {
                _exit(20 + descriptor);
            }
        }
        // A file opened now never takes a standard descriptor.
        const int file = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        _exit(file > 2 ? 0 : 30);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(StandardDescriptorsTest, ClosedOnesAreOpenedOnTheNullDevice) {
    const std::vector<std::vector<int>> rows = {{}, {1}, {0, 1, 2}, {2}, {0}};
    for (const std::vector<int>& closed : rows) {
        std::string name = "closed:";
        for (const int descriptor : closed) {
            name += " " + std::to_string(descriptor);
        }
        SCOPED_TRACE(name);
        EXPECT_EQ(RunInChild(closed), 0);
    }
}

} // namespace
} // namespace quorvane
