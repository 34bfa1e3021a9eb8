#pragma once

#include <string>

namespace quorvane {

// Creates the folder and its missing parents, top down, each with mode 0777 less the umask.
// One trailing '/' is dropped; an existing path (file or folder) stops the walk. Reports
// nothing: a level that cannot be created stays missing.
void EnsureDirectory(const std::string& path);

// The file's bytes, read in 1024-byte blocks, each block cut at its first NUL byte. A missing
// file, a folder or a file that cannot be opened reads as "".
std::string ReadWholeFile(const std::string& path);

// The text ReadWholeFile makes of these bytes: 1024-byte blocks, each cut at its first NUL.
std::string CutBlocksAtNul(const std::string& bytes);

// The file's bytes exactly as stored, NUL bytes included; "" for whatever ReadWholeFile reads
// as "" (only regular files are read, and opening never waits on a FIFO).
std::string ReadFileBytes(const std::string& path);

// True when path names a regular file (symbolic links followed).
bool IsRegularFile(const std::string& path);

} // namespace quorvane
