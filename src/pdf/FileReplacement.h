#pragma once

#include <functional>
#include <string>

namespace quorvane {

enum class FileReplacementResult {
    Replaced,         // path now holds what the writer wrote
    TemporaryNotMade, // no temporary file could be created beside path; errno tells why
    WriteFailed,      // the writer reported a failure
    CloseFailed,      // the temporary file could not be closed; errno tells why
    RenameFailed,     // the temporary file could not take path's place; errno tells why
};

// Where the new content waits until it is complete.
enum class TemporaryKind {
    // A file without a name (O_TMPFILE) in path's folder, given a name only once complete: a
    // crash at any point before leaves nothing behind. Where the file system refuses such
    // files, a named one is used instead.
    Unnamed,
    // A file under a fresh unique name in path's folder (path's name, a dot and six letters),
    // removed on every failure the process lives through; one left by a process that died is
    // removed by a later replacement of the same path (see ReplaceFile).
    Named,
};

// Has writeTo write the new content to a temporary file in path's folder, open for writing at
// the descriptor it is given (which it must not close), and lets the file take path's place
// only when writeTo returns true, so that path holds either its old content or the whole new
// one. The new file gets the mode an ordinary new file would (0666 less the umask). First removes
// the named temporary files of path that earlier replacements left when their process died:
// this user's, unlocked (a live replacement holds a lock on its own) and unchanged for minutes.
FileReplacementResult ReplaceFile(const std::string& path,
                                  const std::function<bool(int descriptor)>& writeTo,
                                  TemporaryKind kind = TemporaryKind::Unnamed);

} // namespace quorvane
