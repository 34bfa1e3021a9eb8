#include "fs/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quorvane {

FileIdentity FileIdentity::Of(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    return identity;
}

namespace {

// The descriptor of path opened for reading, when it is a regular file, with its status; -1
// otherwise, with the errno of a failed open, or 0 when the path is no regular file.
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; on a regular file it changes
// nothing, so the descriptor is read as it is.
struct OpenedFile {
    int fd = -1;
    int openErrno = 0;
};

OpenedFile OpenIfRegular(const std::string& path, struct stat& status) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {-1, errno};
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return {};
    }
    return {fd, 0};
}

} // namespace

FileStatus StatFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        return {FileKind::Other, {}};
    }
    return {FileKind::Regular, FileIdentity::Of(status)};
}

std::optional<FileIdentity>
ReadRegularFileInto(const std::string& path, std::uint64_t maxBytes,
                    const std::function<char*(std::size_t)>& bufferFor) {
    const RegularFile file(path);
    if (file.GetState() != RegularFile::State::Open || file.Identity().size > maxBytes) {
        return std::nullopt;
    }
    char* const buffer = bufferFor(static_cast<std::size_t>(file.Identity().size));
    if (buffer == nullptr || !file.ReadAll(buffer)) {
        return std::nullopt;
    }
    return file.Identity();
}

std::optional<RegularFileBytes> ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    RegularFileBytes read;
    const std::optional<FileIdentity> identity =
        ReadRegularFileInto(path, maxBytes, [&read](std::size_t size) {
            read.bytes.resize(size);
            return read.bytes.data();
        });
    if (!identity) {
        return std::nullopt;
    }
    read.identity = *identity;
    return read;
}

RegularFile::RegularFile(const std::string& path) {
    struct stat status {};
    const OpenedFile opened = OpenIfRegular(path, status);
    if (opened.fd < 0) {
        openErrno = opened.openErrno;
        state = opened.openErrno == 0 ? State::NotRegular : State::OpenFailed;
        return;
    }
    descriptor = opened.fd;
    identity = FileIdentity::Of(status);
    state = State::Open;
}

RegularFile::~RegularFile() {
    if (stream != nullptr) {
        std::fclose(stream);
    } else if (descriptor >= 0) {
        close(descriptor);
    }
}

bool RegularFile::ReadAll(char* into) const {
    return ReadAt(0, into, static_cast<std::size_t>(identity.size));
}

bool RegularFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) const {
    if (descriptor < 0) {
        return false;
    }
    for (std::size_t done = 0; done < size;) {
        const ssize_t count =
            pread(descriptor, into + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false; // a file that shrank while it was read, or a failed read
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool RegularFile::Unchanged() const {
    struct stat status {};
    return descriptor >= 0 && fstat(descriptor, &status) == 0 &&
           FileIdentity::Of(status) == identity;
}

int RegularFile::Release() {
    if (stream != nullptr) {
        return -1; // the stream owns it
    }
    return std::exchange(descriptor, -1);
}

std::FILE* RegularFile::Stream() {
    if (stream == nullptr && descriptor >= 0) {
        // Positioned at the start: ReadAll reads with pread, which leaves the offset alone.
        stream = fdopen(descriptor, "rb");
    }
    return stream;
}

} // namespace quorvane
