#pragma once

#include <functional>
#include <string>

namespace quorvane {

enum class FileReplacementResult {
    Replaced,         // path now holds what the writer wrote
    TemporaryNotMade, // no temporary file could be created beside path; errno tells why
    WriteFailed,      // the writer reported a failure
    RenameFailed,     // the temporary file could not take path's place; errno tells why
};

// Has writeTo write a new file under a fresh unique name in path's folder and renames it
// over path only when writeTo returns true, so that path holds either its old content or
// the whole new one. The temporary file exists (empty) when writeTo is called, may be
// replaced by it, and is removed on every failure. The new file gets the mode an ordinary
// new file would (0666 less the umask).
FileReplacementResult ReplaceFile(const std::string& path,
                                  const std::function<bool(const std::string&)>& writeTo);

} // namespace quorvane
