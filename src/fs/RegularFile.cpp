#include "fs/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvane {

RegularFile::RegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; on a regular file it
    // changes nothing, so the descriptor is read as it is.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        openErrno = errno;
        return;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        state = State::NotRegular;
        return;
    }
    stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        openErrno = errno;
        close(fd);
        return;
    }
    state = State::Open;
}

RegularFile::~RegularFile() {
    if (stream != nullptr) {
        std::fclose(stream);
    }
}

} // namespace quorvane
