#pragma once

#include <cstdio>
#include <string>

namespace quorvane {

// A file opened for reading only when it is a regular file. The open never waits: a FIFO
// without a writer, or a device, is opened without blocking, seen not to be a regular file
// and closed again.
class RegularFile {
public:
    enum class State {
        Open,       // Stream() reads the file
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
    // The buffered stream of an open file, positioned at its start; nullptr otherwise.
    std::FILE* Stream() const { return stream; }

private:
    State state = State::OpenFailed;
    int openErrno = 0;
    std::FILE* stream = nullptr;
};

} // namespace quorvane
