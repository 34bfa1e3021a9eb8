#pragma once

// Files read only when they are regular files, opened so that a FIFO or a device in their place
// cannot make the open or the read wait.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace quorvane {

// What tells one version of a file from another without reading it: the same device, inode,
// size, modification time and status change time (to the nanosecond) are taken to mean the same
// bytes. The modification time can be set back by anyone who can write the file (touch -d); the
// status change time cannot, and moves with every write.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    // The identity of the file that status (from stat or fstat) describes.
    static FileIdentity Of(const struct stat& status);
    bool operator==(const FileIdentity&) const = default;
};

enum class FileKind {
    Missing, // stat fails: no such file, or a folder on its path that cannot be searched
    Regular,
    Other, // a folder, FIFO, socket or device
};

struct FileStatus {
    FileKind kind = FileKind::Missing;
    FileIdentity identity; // set for a regular file only
};

// The path's status, symbolic links followed. Never opens the file.
FileStatus StatFile(const std::string& path);

struct RegularFileBytes {
    std::string bytes;
    FileIdentity identity; // of the file that was read, taken from its open descriptor
};

// The whole content of a regular file. nullopt when it cannot be opened or read, is not a
// regular file (decided on the open descriptor, so a file swapped for a FIFO is refused too),
// or holds more than maxBytes.
std::optional<RegularFileBytes> ReadRegularFile(const std::string& path, std::uint64_t maxBytes);

// ReadRegularFile into room the caller provides: bufferFor(size) gives room for the file's size
// bytes, or nullptr when it has none (the read then fails). The identity of the file read (its
// size among it), or nullopt as ReadRegularFile gives.
std::optional<FileIdentity> ReadRegularFileInto(const std::string& path, std::uint64_t maxBytes,
                                                const std::function<char*(std::size_t)>& bufferFor);

// A file opened for reading only when it is a regular file. The open never waits: a FIFO
// without a writer, or a device, is opened without blocking, seen not to be a regular file
// and closed again.
class RegularFile {
public:
    enum class State {
        Open,       // the file can be read
        OpenFailed, // open() refused the path; OpenErrno() says why
        NotRegular, // a folder, FIFO, device or socket
    };

    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    State GetState() const { return state; }
    // The errno of the failed open; 0 in the other states.
    int OpenErrno() const { return openErrno; }
    // The identity of the open file, as it was when it was opened.
    const FileIdentity& Identity() const { return identity; }

    // Reads the file's first Identity().size bytes into into, which has room for them, from its
    // start whatever was read before. False when the read fails or the file has become shorter.
    bool ReadAll(char* into) const;

    // Reads size bytes from offset into into, whatever was read before. False when the read
    // fails or the file ends first.
    bool ReadAt(std::uint64_t offset, char* into, std::size_t size) const;

    // True when the open file still has the identity it had when it was opened (its status read
    // from the descriptor now): no write, truncation or change of times since.
    bool Unchanged() const;

    // The open descriptor, still owned by this object; -1 when the file is not open or its
    // stream was made.
    int Descriptor() const { return stream == nullptr ? descriptor : -1; }

    // Gives up the open descriptor to the caller, who closes it; -1 when the file is not open
    // or its stream was made. Nothing is read through this object afterwards.
    int Release();

    // A buffered stream of the open file, made at the first call and positioned at its start
    // then; nullptr when the file is not open or the stream cannot be made.
    std::FILE* Stream();

private:
    State state = State::OpenFailed;
    int openErrno = 0;
    int descriptor = -1; // owned until stream takes it over
    std::FILE* stream = nullptr;
    FileIdentity identity;
};

} // namespace quorvane
