#include "images/ImageVerifier.h"

#include "layout/DrawnImages.h"
#include "images/PngChunks.h"
#include "images/PngDataCheck.h"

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

ImageVerifier::Outcome ImageVerifier::Check(const std::string& path, PngDataCheck& check) {
    Outcome outcome;
    const std::optional<RegularFileBytes> file = ReadRegularFile(path, PngLayout::kMaxLength);
    if (!file) {
        return outcome;
    }
    outcome.read = true;
    outcome.identity = file->identity;
    const std::optional<PngLayout> png = ParsePngLayout(file->bytes);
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
    inProgress.erase(claimed);
    if (outcome.read) {
        verdicts.insert_or_assign(outcome.identity, outcome.verdict);
    }
    if (outcome.inflated) {
        ++verifiedCount;
        if (outcome.verdict == ImageVerdict::Verified) {
            cache.Add(outcome.identity);
        }
    }
    settled.notify_all();
}

ImageVerdict ImageVerifier::Verdict(const std::string& path) {
    const FileStatus status = StatFile(path);
    if (status.kind == FileKind::Missing) {
        return ImageVerdict::Unchecked;
    }
    if (status.kind == FileKind::Other) {
        return ImageVerdict::NotRegular;
    }
    return Verdict(path, status.identity);
}

ImageVerdict ImageVerifier::Verdict(const std::string& path, const FileIdentity& identity) {
    std::unique_lock<std::mutex> lock(mutex);
    ImageVerdict verdict = ImageVerdict::Unchecked;
    while (!Known(identity, verdict)) {
        if (!inProgress.contains(identity)) {
            inProgress.insert(identity);
            lock.unlock();
            Outcome outcome;
            try {
                if (!drawingCheck) {
                    drawingCheck = std::make_unique<PngDataCheck>();
                }
                outcome = Check(path, *drawingCheck);
            } catch (const std::bad_alloc&) {
                outcome.verdict = ImageVerdict::OutOfMemory;
            }
            lock.lock();
            Record(identity, outcome);
            if ((outcome.verdict == ImageVerdict::Verified ||
                 outcome.verdict == ImageVerdict::Cleared) &&
                !(outcome.identity == identity)) {
                // What was read is a newer version of the file than the caller's.
                return ImageVerdict::Unchecked;
            }
            return outcome.verdict;
        }
        settled.wait(lock); // the helper is on this file
    }
    return verdict;
}

void ImageVerifier::VerifyAhead() {
    try {
        PngDataCheck check;
        for (std::size_t i = paths.size(); i-- > 0;) {
            const FileStatus status = StatFile(paths[i]);
            if (status.kind != FileKind::Regular) {
                continue;
            }
            std::unique_lock<std::mutex> lock(mutex);
            ImageVerdict known = ImageVerdict::Unchecked;
            if (stopping) {
                return;
            }
            if (Known(status.identity, known) || inProgress.contains(status.identity)) {
                continue;
            }
            inProgress.insert(status.identity);
            lock.unlock();
            Outcome outcome;
            try {
                outcome = Check(paths[i], check);
            } catch (...) {
                lock.lock();
                Record(status.identity, Outcome{});
                throw;
            }
            lock.lock();
            Record(status.identity, outcome);
        }
    } catch (...) {
        // Out of memory: the drawing thread verifies the rest itself.
    }
}

} // namespace quorvane
