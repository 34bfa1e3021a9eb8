#pragma once

// The files whose image data has been verified sound, remembered between runs by their identity
// (device, inode, size, modification time), so that an unchanged exam is not verified again.

#include "fs/RegularFile.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace quorvane {

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& identity) const;
};

// Not thread-safe: its user holds its own lock.
class VerificationCache {
public:
    // Entries kept in the file; beyond them the least recently used are dropped.
    static constexpr std::size_t kMaxEntries = 32768;

    // "<user cache folder>/verified-png", or "" when there is no cache folder.
    static std::string DefaultFile();

    // Reads the file's entries. A missing, unreadable or damaged file (or one from another
    // version) is an empty cache; an empty path is a cache of this run only.
    explicit VerificationCache(std::string file);

    // True when the file of this identity was verified sound, here or in an earlier run.
    bool Contains(const FileIdentity& identity);
    void Add(const FileIdentity& identity);

    // Writes the entries back when this run added any: merged with entries another process
    // wrote meanwhile, into a new file renamed over the old one, so a reader never sees half a
    // file. Missing folders are made. Failures are ignored: the cache only saves time.
    void Save();

    std::size_t Size() const { return entries.size(); }

private:
    std::string file;
    // Each identity with the run in which it was last used: 0 for this run, 1 and up for the
    // entry's position in the file (older further down).
    std::unordered_map<FileIdentity, std::size_t, FileIdentityHash> entries;
    bool added = false;
};

} // namespace quorvane
