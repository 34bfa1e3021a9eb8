/*
 * Decides whether a PNG's image data is sound, sharing the work between the calling thread and a
 * helper that walks the path list from its end. Both threads follow the same steps: look the
 * file's identity up, claim it in inProgress, check the bytes with the lock released, then record
 * the outcome under the lock and wake any waiter. The mutex guards the verdicts, the claims, the
 * cache, the counter and the stop flag. Each thread keeps its own PngDataCheck, so inflating needs
 * no lock.
 */
#include "images/ImageVerifier.h"

#include "layout/DrawnImages.h"
#include "images/PngChunks.h"
#include "images/PngDataCheck.h"
#include "images/PngExtent.h"

#include <new>
#include <system_error>

namespace quorvane {

ImageVerifier::ImageVerifier(std::vector<std::string> paths, std::string cacheFile)
    : paths(UniqueInOrder(std::move(paths))), cache(std::move(cacheFile)) {
    try {
        // Made before the helper starts: see PngDataCheck's constructor.
        drawingCheck = std::make_unique<PngDataCheck>();
    } catch (const std::bad_alloc&) {
        return; // no second thread either; Verdict tries again
    }
    try {
        helper = std::thread(&ImageVerifier::VerifyAhead, this);
    } catch (const std::system_error&) {
        // No second thread: the drawing thread verifies every file itself.
    }
}

ImageVerifier::~ImageVerifier() {
    StopHelper();
}

void ImageVerifier::StopHelper() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    // False when no helper was started or it was joined before, so the destructor may run after
    // Finish.
    if (helper.joinable()) {
        helper.join();
    }
}

void ImageVerifier::Finish() {
    StopHelper();
    const std::lock_guard<std::mutex> lock(mutex);
    cache.Save();
}

std::size_t ImageVerifier::VerifiedCount() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return verifiedCount;
}

// The cache answers only for Verified files; the other verdicts come from this run's map.
bool ImageVerifier::Known(const FileIdentity& identity, ImageVerdict& verdict) {
    if (cache.Contains(identity)) {
        verdict = ImageVerdict::Verified;
        return true;
    }
    const auto found = verdicts.find(identity);
    if (found == verdicts.end()) {
        return false;
    }
    verdict = found->second;
    return true;
}

// Reads the open file up to its IEND chunk (a file whose chunk headers do not fit in it is
// refused unread) and verifies those bytes.
ImageVerifier::Outcome ImageVerifier::Check(const RegularFile& file, PngDataCheck& check) {
    Outcome outcome;
    if (file.GetState() != RegularFile::State::Open ||
        file.Identity().size > PngLayout::kMaxLength) {
        // With read still false, Record stores nothing and the file stays Unchecked.
        return outcome;
    }
    const std::optional<std::uint64_t> extent = PngExtent(file);
    std::string bytes;
    if (extent) {
        bytes.resize(static_cast<std::size_t>(*extent));
        if (!file.ReadAt(0, bytes.data(), bytes.size())) {
            return outcome;
        }
    }
    // Tested after the read, so that the identity recorded below belongs to the bytes just read.
    if (!file.Unchanged()) { // nothing remembered: this version is gone
        outcome.verdict = ImageVerdict::Damaged;
        return outcome;
    }
    outcome.read = true;
    outcome.identity = file.Identity();
    // The layout's palette and IDAT pieces are views into bytes, which must stay alive and
    // unaltered until Sound returns.
    const std::optional<PngLayout> png = extent ? ParsePngLayout(bytes) : std::nullopt;
    if (!png) {
        outcome.verdict = ImageVerdict::Cleared; // not passed through: nothing to verify
        return outcome;
    }
    outcome.verdict = check.Sound(*png) ? ImageVerdict::Verified : ImageVerdict::Damaged;
    outcome.inflated = true;
    return outcome;
}

// Called with the lock held.
void ImageVerifier::Record(const FileIdentity& claimed, const Outcome& outcome) {
    // The claim is erased by the caller's identity, because outcome.identity is unset when the
    // check stopped early.
    inProgress.erase(claimed);
    if (outcome.read) {
        verdicts.insert_or_assign(outcome.identity, outcome.verdict);
    }
    if (outcome.inflated) {
        ++verifiedCount;
        // Damaged files are left out of the cache, so a later run checks them again.
        if (outcome.verdict == ImageVerdict::Verified) {
            cache.Add(outcome.identity);
        }
    }
    settled.notify_all();
}

ImageVerdict ImageVerifier::Verdict(const std::string& path) {
    const RegularFile file(path);
    switch (file.GetState()) {
    case RegularFile::State::OpenFailed:
        return ImageVerdict::Unchecked;
    case RegularFile::State::NotRegular:
        return ImageVerdict::NotRegular;
    case RegularFile::State::Open:
        break;
    }
    return Verdict(file);
}

ImageVerdict ImageVerifier::Verdict(const RegularFile& file) {
    if (file.GetState() != RegularFile::State::Open) {
        return ImageVerdict::Unchecked;
    }
    const FileIdentity& identity = file.Identity();
    std::unique_lock<std::mutex> lock(mutex);
    ImageVerdict verdict = ImageVerdict::Unchecked;
    // Known is asked again after each wake-up: if the helper gave up without a verdict, its claim
    // is gone and this thread takes the file over.
    while (!Known(identity, verdict)) {
        if (!inProgress.contains(identity)) {
            inProgress.insert(identity);
            lock.unlock();
            Outcome outcome;
            try {
                if (!drawingCheck) {
                    drawingCheck = std::make_unique<PngDataCheck>();
                }
                outcome = Check(file, *drawingCheck);
            } catch (const std::bad_alloc&) {
                // Not remembered, since read is false: a later call for the same file tries again.
                outcome.verdict = ImageVerdict::OutOfMemory;
            }
            lock.lock();
            Record(identity, outcome);
            return outcome.verdict;
        }
        settled.wait(lock); // the helper is on this file
    }
    return verdict;
}

void ImageVerifier::VerifyAhead() {
    try {
        PngDataCheck check;
        // Three paths are visited as 2, 1, 0, and an empty list not at all.
        for (std::size_t i = paths.size(); i-- > 0;) {
            const RegularFile file(paths[i]);
            if (file.GetState() != RegularFile::State::Open) {
                continue;
            }
            const FileIdentity& identity = file.Identity();
            std::unique_lock<std::mutex> lock(mutex);
            ImageVerdict known = ImageVerdict::Unchecked;
            // Looked at between files, so StopHelper waits for a check already under way.
            if (stopping) {
                return;
            }
            // A file claimed by the drawing thread is skipped, not waited for.
            if (Known(identity, known) || inProgress.contains(identity)) {
                continue;
            }
            inProgress.insert(identity);
            lock.unlock();
            Outcome outcome;
            try {
                outcome = Check(file, check);
            } catch (...) {
                lock.lock();
                // An empty outcome releases the claim and wakes the drawing thread, which would
                // otherwise wait for this file forever.
                Record(identity, Outcome{});
                throw;
            }
            lock.lock();
            Record(identity, outcome);
        }
    } catch (...) {
        // Out of memory: the drawing thread verifies the rest itself.
    }
}

} // namespace quorvane
