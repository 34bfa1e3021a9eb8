#pragma once

// The files whose image data has been verified sound, remembered between runs by their identity
// (device, inode, size, modification and status change times), so that an unchanged exam is not verified again.

#include "fs/RegularFile.h"

#include <cstddef>
#include <string>
#include <cstdint>
#include <unordered_set>
#include <vector>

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

    std::size_t Size() const { return stored.size() + fresh.size(); }

private:
    // An entry read from the file: its position there (older further down) and whether this
    // run used it.
    struct Stored {
        FileIdentity identity;
        std::uint32_t position = 0;
        bool used = false;
    };

    Stored* FindStored(const FileIdentity& identity);

    std::string file;
    std::vector<Stored> stored; // sorted by identity: one block, searched by halves
    std::unordered_set<FileIdentity, FileIdentityHash> fresh; // added in this run only
    bool added = false;
};

} // namespace quorvane
