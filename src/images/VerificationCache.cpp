/*
 * Keeps a set of file identities from one run to the next in a small text file that carries its
 * own count and checksum. The constructor loads that file and sorts it for binary search,
 * remembering each entry's place in it. Contains and Add then mark the loaded entries that are
 * used and gather new ones in fresh. Save does nothing until Add has been called; then it merges
 * both with the file as it stands, most recently useful first, and replaces it by a rename. Any
 * doubt about the text read gives an empty list, never a partial one.
 */
#include "images/VerificationCache.h"

#include "fs/Files.h"
#include "fs/Folders.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <new>
#include <tuple>
#include <cstdio>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

constexpr char kFileName[] = "/verified-png";
// Made in the same folder as the final file, so that the rename stays within one file system.
constexpr char kTemporaryPattern[] = "/.verified-png.XXXXXX";
// The first line names the format and the rules the entries were verified by: a change to
// either needs a new version, so that older entries are dropped.
// Version 2 added the status change time to each entry.
constexpr std::string_view kHeader = "quorvane verified png 2\n";
// The last line: the number of entries and the CRC-32 of everything before it, so that a cut
// or damaged file is not trusted.
constexpr std::string_view kTrailer = "end ";
// Far above kMaxEntries lines of seven numbers (at most 140 bytes each).
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{32} << 20;

std::uint32_t Crc(std::string_view text) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Takes a number and the one character after it off the front of text: from "12 7\n" with after '
// ' it gives 12 and leaves "7\n". from_chars skips no leading blanks and takes no plus sign, so
// only the plain form passes. On failure text is left as it was.
template <typename Number> bool ReadNumber(std::string_view& text, Number& value, char after) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop == end || *stop != after) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()) + 1);
    return true;
}

// The entries of a cache file, in file order; empty for anything not wholly sound.
std::vector<FileIdentity> ParseEntries(std::string_view text) {
    if (text.substr(0, kHeader.size()) != kHeader || text.empty() || text.back() != '\n') {
        return {};
    }
    // The search starts before the final newline, so it finds the one that ends the line above the
    // trailer. For a text of the header alone it finds none, and npos + 1 wraps to 0, which the
    // next check refuses as lying inside the header.
    const std::size_t trailerAt = text.rfind('\n', text.size() - 2) + 1;
    std::string_view trailer = text.substr(trailerAt);
    if (trailerAt < kHeader.size() || trailer.substr(0, kTrailer.size()) != kTrailer) {
        return {};
    }
    trailer.remove_prefix(kTrailer.size());
    std::size_t count = 0;
    std::uint32_t crc = 0;
    if (!ReadNumber(trailer, count, ' ') || !ReadNumber(trailer, crc, '\n') ||
        crc != Crc(text.substr(0, trailerAt))) {
        return {};
    }
    std::string_view lines = text.substr(kHeader.size(), trailerAt - kHeader.size());
    std::vector<FileIdentity> entries;
    // count comes from the file, so it is capped before it decides how much memory to reserve.
    entries.reserve(std::min(count, VerificationCache::kMaxEntries));
    while (!lines.empty()) {
        FileIdentity identity;
        if (!ReadNumber(lines, identity.device, ' ') || !ReadNumber(lines, identity.inode, ' ') ||
            !ReadNumber(lines, identity.size, ' ') ||
            !ReadNumber(lines, identity.modifiedSeconds, ' ') ||
            !ReadNumber(lines, identity.modifiedNanoseconds, ' ') ||
            !ReadNumber(lines, identity.changedSeconds, ' ') ||
            !ReadNumber(lines, identity.changedNanoseconds, '\n')) {
            return {};
        }
        entries.push_back(identity);
    }
    return entries.size() == count ? entries : std::vector<FileIdentity>{};
}

std::vector<FileIdentity> ReadEntries(const std::string& file) {
    if (file.empty()) {
        return {};
    }
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    const std::optional<FileIdentity> read =
        ReadRegularFileInto(file, kMaxFileBytes, [&](std::size_t fileSize) {
            size = fileSize;
            bytes.reset(new (std::nothrow) char[std::max<std::size_t>(fileSize, 1)]);
            return bytes.get();
        });
    return read ? ParseEntries({bytes.get(), size}) : std::vector<FileIdentity>{};
}

// Orders by all seven fields, so that equal identities end up side by side. The constructor's sort
// and FindStored's search must both use this same order.
bool IdentityBefore(const FileIdentity& a, const FileIdentity& b) {
    return std::tie(a.device, a.inode, a.size, a.modifiedSeconds, a.modifiedNanoseconds,
                    a.changedSeconds, a.changedNanoseconds) <
           std::tie(b.device, b.inode, b.size, b.modifiedSeconds, b.modifiedNanoseconds,
                    b.changedSeconds, b.changedNanoseconds);
}

// The counterpart of ParseEntries: the order of fields and the separators must match there. Seven
// numbers of at most 20 characters, each with a separator, make 147, so a line fits its buffer
// uncut.
std::string FormatEntries(const std::vector<FileIdentity>& entries) {
    std::string text(kHeader);
    char line[192];
    for (const FileIdentity& identity : entries) {
        const int length = std::snprintf(line, sizeof line, "%llu %llu %llu %lld %lld %lld %lld\n",
                                         static_cast<unsigned long long>(identity.device),
                                         static_cast<unsigned long long>(identity.inode),
                                         static_cast<unsigned long long>(identity.size),
                                         static_cast<long long>(identity.modifiedSeconds),
                                         static_cast<long long>(identity.modifiedNanoseconds),
                                         static_cast<long long>(identity.changedSeconds),
                                         static_cast<long long>(identity.changedNanoseconds));
        text.append(line, static_cast<std::size_t>(length));
    }
    char trailer[64];
    // The checksum is taken before the trailer is appended, over the header and the entries, the
    // same range ParseEntries checks.
    const int length = std::snprintf(trailer, sizeof trailer, "%s%zu %u\n", kTrailer.data(),
                                     entries.size(), static_cast<unsigned>(Crc(text)));
    return text.append(trailer, static_cast<std::size_t>(length));
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write may take only part of the text, so the loop goes on with the rest. A count of 0
        // is a failure too, or the loop might never end.
        if (count <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Writes text to a new file in the folder of path and renames it over path.
void ReplaceWith(const std::string& path, std::string_view text) {
    const std::string folder = path.substr(0, path.rfind('/'));
    EnsureDirectory(folder);
    std::string temporary = folder + kTemporaryPattern;
    // mkstemp puts the name it chose into temporary, which the rename and unlink below rely on.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return;
    }
    const bool written = WriteAll(fd, text);
    // close stands first so that it runs even after a failed write. The rename happens only when
    // both succeeded, so readers find either the old file or the complete new one.
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
    }
}

} // namespace

std::size_t FileIdentityHash::operator()(const FileIdentity& identity) const {
    // splitmix64's finaliser over the fields in turn.
    std::uint64_t hash = 0;
    for (const std::uint64_t field : {identity.device, identity.inode, identity.size,
                                      static_cast<std::uint64_t>(identity.modifiedSeconds),
                                      static_cast<std::uint64_t>(identity.modifiedNanoseconds),
                                      static_cast<std::uint64_t>(identity.changedSeconds),
                                      static_cast<std::uint64_t>(identity.changedNanoseconds)}) {
        // The added constant makes a zero field count: without it, a hash of 0 would stay 0. Each
        // round starts from the last one's result, so the order of the fields matters.
        hash ^= field + 0x9E3779B97F4A7C15ull;
        hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ull;
        hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBull;
        hash ^= hash >> 31;
    }
    return static_cast<std::size_t>(hash);
}

std::string VerificationCache::DefaultFile() {
    const std::string folder = GetUserCacheFolder();
    // An empty name means no file: ReadEntries then gives nothing and Save returns at once.
    return folder.empty() ? std::string() : folder + kFileName;
}

VerificationCache::VerificationCache(std::string file) : file(std::move(file)) {
    const std::vector<FileIdentity> read = ReadEntries(this->file);
    stored.reserve(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Positions count from 1 in file order, which the sort below would otherwise lose and Save
        // needs.
        stored.push_back({read[i], static_cast<std::uint32_t>(i + 1), false});
    }
    std::sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) {
        return IdentityBefore(a.identity, b.identity);
    });
    // A file holds each identity once; a hand-made one might not.
    stored.erase(std::unique(stored.begin(), stored.end(),
                             [](const Stored& a, const Stored& b) {
                                 return a.identity == b.identity;
                             }),
                 stored.end());
}

VerificationCache::Stored* VerificationCache::FindStored(const FileIdentity& identity) {
    const auto found = std::lower_bound(
        stored.begin(), stored.end(), identity,
        [](const Stored& entry, const FileIdentity& key) { return IdentityBefore(entry.identity, key); });
    return found != stored.end() && found->identity == identity ? &*found : nullptr;
}

// A hit also marks the entry as used, which moves it forward at the next Save, but does not by
// itself cause one.
bool VerificationCache::Contains(const FileIdentity& identity) {
    if (Stored* entry = FindStored(identity)) {
        entry->used = true;
        return true;
    }
    return fresh.contains(identity);
}

void VerificationCache::Add(const FileIdentity& identity) {
    if (Stored* entry = FindStored(identity)) {
        entry->used = true;
    } else {
        fresh.insert(identity);
    }
    // Set for an entry already stored too, so that Save writes its new place.
    added = true;
}

void VerificationCache::Save() {
    if (file.empty() || !added) {
        return;
    }
    // This run's entries first, then the file as it is now (another run may have saved since
    // it was read), then the rest of what was read, oldest last.
    std::vector<const Stored*> byPosition;
    byPosition.reserve(stored.size());
    for (const Stored& entry : stored) {
        byPosition.push_back(&entry);
    }
    // Pointers are sorted, not stored itself, which must stay in identity order for FindStored.
    std::sort(byPosition.begin(), byPosition.end(),
              [](const Stored* a, const Stored* b) { return a->position < b->position; });
    std::vector<FileIdentity> order;
    std::unordered_set<FileIdentity, FileIdentityHash> listed;
    // The first listing of an identity decides its place, and once kMaxEntries are listed the
    // later ones are dropped. With F fresh, A, B and C read and C used, and the file now holding
    // A, B, C and D, the order is F, C, A, B, D.
    auto list = [&](const FileIdentity& identity) {
        if (order.size() < kMaxEntries && listed.insert(identity).second) {
            order.push_back(identity);
        }
    };
    for (const FileIdentity& identity : fresh) {
        list(identity);
    }
    for (const Stored* entry : byPosition) {
        if (entry->used) {
            list(entry->identity);
        }
    }
    for (const FileIdentity& identity : ReadEntries(file)) {
        list(identity);
    }
    for (const Stored* entry : byPosition) {
        list(entry->identity);
    }
    ReplaceWith(file, FormatEntries(order));
    // fresh and the used marks are kept, so a Save after a later Add lists them again.
    added = false;
}

} // namespace quorvane
