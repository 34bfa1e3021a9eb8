#pragma once

// Verifies the image data of the files the pass-through loader embeds, before they are
// embedded: on the drawing thread as each file is reached, and ahead of it on a second thread.

#include "fs/RegularFile.h"
#include "images/VerificationCache.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvane {

class PngDataCheck;

enum class ImageVerdict {
    Unchecked,   // missing or cannot be read: left to the loaders, which report it
    Verified,    // a pass-through PNG whose image data was verified sound
    Cleared,     // a kind the pass-through loader refuses: left to the library's loader
    Damaged,     // a pass-through PNG whose image data does not decode
    NotRegular,  // a folder, FIFO or device, which no loader should open
    OutOfMemory, // too large to verify now
};

// The verdict of a file depends on its bytes alone, never on which thread reached it first,
// so the drawing pass reports the same failures in the same order whatever the timing.
class ImageVerifier {
public:
    // paths: the files the drawing pass will ask about, in its order (repeats allowed); a
    // helper thread verifies them from the last one back. cacheFile: see VerificationCache.
    ImageVerifier(std::vector<std::string> paths, std::string cacheFile);
    // Stops the helper and waits for it.
    ~ImageVerifier();
    ImageVerifier(const ImageVerifier&) = delete;
    ImageVerifier& operator=(const ImageVerifier&) = delete;

    // The verdict of the file at path as it is now on disk, opened here (Unchecked when it
    // cannot be opened).
    ImageVerdict Verdict(const std::string& path);
    // The verdict of the file the caller has open (GetState() Open): remembered when its identity
    // was verified before (in this run, by the helper, or in the cache), else verified now from
    // that open file's bytes, never from whatever its path names now. Waits when the helper is
    // verifying this very version. A file whose status changes while it is read (written,
    // truncated, renamed over or removed) is Damaged: no verdict holds for the bytes the caller
    // would embed, and the save would refuse that version anyway.
    ImageVerdict Verdict(const RegularFile& file);

    // Stops the helper and saves the cache. Verdict still works afterwards, without help.
    void Finish();

    // Files whose data this object inflated, on either thread (the rest came from memory).
    std::size_t VerifiedCount() const;

private:
    struct Outcome {
        ImageVerdict verdict = ImageVerdict::Unchecked;
        bool read = false;     // identity below is that of the file read, unchanged meanwhile
        bool inflated = false; // a pass-through PNG whose data was inflated
        FileIdentity identity;
    };

    void VerifyAhead();
    // The remembered verdict for the identity, if any; holds the lock.
    bool Known(const FileIdentity& identity, ImageVerdict& verdict);
    Outcome Check(const RegularFile& file, PngDataCheck& check);
    void Record(const FileIdentity& claimed, const Outcome& outcome);
    void StopHelper();

    const std::vector<std::string> paths;
    mutable std::mutex mutex;
    std::condition_variable settled;
    VerificationCache cache;
    std::unordered_map<FileIdentity, ImageVerdict, FileIdentityHash> verdicts; // this run
    std::unordered_set<FileIdentity, FileIdentityHash> inProgress;
    std::unique_ptr<PngDataCheck> drawingCheck; // the drawing thread's, made when first needed
    std::size_t verifiedCount = 0;
    bool stopping = false;
    std::thread helper;
};

} // namespace quorvane
