#include "images/ImageOpenAhead.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace quorvane {

ImageOpenAhead::ImageOpenAhead(std::vector<const PngFileData*> files, std::size_t maxOpen)
    : files(std::move(files)), maxOpen(std::max<std::size_t>(maxOpen, 1)) {
    try {
        opener = std::thread(&ImageOpenAhead::OpenAll, this);
    } catch (const std::system_error&) {
        // No thread: nothing is ever claimed, and the save opens every file itself.
    }
}

ImageOpenAhead::~ImageOpenAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (opener.joinable()) {
        opener.join();
    }
    for (const Entry& entry : claimed) {
        if (entry.descriptor >= 0) {
            close(entry.descriptor);
        }
    }
    for (const int descriptor : givenBack) {
        close(descriptor);
    }
}

namespace {

// Where the process's open descriptors are listed, one entry each.
constexpr char kOwnDescriptors[] = "/proc/self/fd";

// Descriptors open now, or nullopt when they cannot be listed.
std::optional<std::size_t> OpenDescriptorCount() {
    DIR* const folder = opendir(kOwnDescriptors);
    if (folder == nullptr) {
        return std::nullopt;
    }
    std::size_t count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(folder);
    return count - 1; // the listing's own
}

bool OutOfDescriptors(const DataReadFailure& failure) {
    return failure.errorNo == HPDF_FILE_OPEN_ERROR &&
           (failure.detailNo == EMFILE || failure.detailNo == ENFILE);
}

} // namespace

std::size_t ImageOpenAhead::DescriptorsToSpare() {
    struct rlimit limit {};
    const std::optional<std::size_t> open = OpenDescriptorCount();
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || !open) {
        return 0;
    }
    if (limit.rlim_cur == RLIM_INFINITY) {
        return kDefaultMaxOpen;
    }
    const std::uint64_t used = std::uint64_t{*open} + kReservedDescriptors;
    return limit.rlim_cur <= used
               ? 0
               : static_cast<std::size_t>(std::min<std::uint64_t>(kDefaultMaxOpen,
                                                                  limit.rlim_cur - used));
}

std::size_t ImageOpenAhead::OpenedCount() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return openedCount;
}

std::optional<OpenedImageFile> ImageOpenAhead::Take(const PngFileData& data) {
    std::unique_lock<std::mutex> lock(mutex);
    current = Entry{};
    if (taken >= files.size() || files[taken] != &data) {
        return std::nullopt;
    }
    if (next <= taken) {
        ++taken; // not reached: opened by the caller, passed over by the thread
        return std::nullopt;
    }
    changed.wait(lock, [this] { return claimed.front().done; });
    current = std::move(claimed.front());
    claimed.pop_front();
    ++taken;
    lock.unlock();
    changed.notify_all(); // room for the thread to open the next one
    if (current.leftToSave) {
        return std::nullopt;
    }
    if (current.descriptor < 0) {
        return OpenedImageFile{-1, &current.failure};
    }
    return OpenedImageFile{std::exchange(current.descriptor, -1), nullptr};
}

void ImageOpenAhead::Close(int descriptor) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        try {
            if (!finished) { // else nothing would close it before the end of the save
                givenBack.push_back(descriptor);
                return;
            }
        } catch (const std::bad_alloc&) {
        }
    }
    close(descriptor);
}

void ImageOpenAhead::CloseGivenBack(std::unique_lock<std::mutex>& lock) {
    std::vector<int> closing;
    closing.swap(givenBack);
    lock.unlock();
    for (const int descriptor : closing) {
        close(descriptor);
    }
    lock.lock();
}

bool ImageOpenAhead::ClaimNext(std::size_t& index) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (!givenBack.empty()) {
            CloseGivenBack(lock);
            continue;
        }
        next = std::max(next, taken);
        if (stopping || next >= files.size()) {
            return false;
        }
        if (claimed.size() < maxOpen) {
            claimed.emplace_back();
            index = next++;
            return true;
        }
        changed.wait(lock);
    }
}

// A claimed file is always settled (opened or failed), since the save waits for it.
void ImageOpenAhead::OpenAll() {
    for (std::size_t index = 0;;) {
        try {
            if (!ClaimNext(index)) {
                break;
            }
        } catch (const std::bad_alloc&) {
            break; // nothing claimed: the save opens the rest itself
        }
        Entry entry;
        try {
            entry.descriptor = files[index]->OpenChecked(entry.failure);
        } catch (const std::bad_alloc&) {
            entry.leftToSave = true; // no memory for the failure's reason
        }
        // Out of descriptors the thread holds too many already: the save opens this file and
        // every later one itself, once it has closed those handed to it.
        const bool outOfDescriptors = !entry.leftToSave && OutOfDescriptors(entry.failure);
        entry.leftToSave = entry.leftToSave || outOfDescriptors;
        entry.done = true;
        const std::lock_guard<std::mutex> lock(mutex);
        claimed[index - taken] = std::move(entry);
        ++openedCount;
        changed.notify_all();
        if (outOfDescriptors) {
            break;
        }
    }
    std::unique_lock<std::mutex> lock(mutex);
    finished = true;
    CloseGivenBack(lock);
}

} // namespace quorvane
