#pragma once

// Internal to the paper library: opens the files of a document's pass-through images on a thread
// of its own while the document is saved, in the order the save writes them, and checks each is
// still the file parsed. Opening a file (its path walked, its status read) and closing it cost
// about as much as reading a scanned question's data; done ahead on a second processor, the save
// is left with reading the data straight into its output.

#include "images/PngFileData.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvane {

// One image file as the thread left it: open and checked, or why not.
struct OpenedImageFile {
    int descriptor = -1;                      // open for reading, positioned anywhere
    const DataReadFailure* failure = nullptr; // set instead when it could not be opened or changed
};

class ImageOpenAhead {
public:
    // Files open ahead of the save, at most.
    static constexpr std::size_t kDefaultMaxOpen = 64;
    // Descriptors left to everything else when the open-ahead's share is worked out: the paper's
    // file, the save's own reads, the libraries.
    static constexpr std::size_t kReservedDescriptors = 16;

    // How many files may be opened ahead now: the process's descriptor limit less the
    // descriptors open and kReservedDescriptors, at most kDefaultMaxOpen; 0 when there is no room
    // (or the open descriptors cannot be counted).
    static std::size_t DescriptorsToSpare();

    // files: the images' data in the order the save writes them, borrowed for the object's life.
    explicit ImageOpenAhead(std::vector<const PngFileData*> files,
                            std::size_t maxOpen = kDefaultMaxOpen);
    // Stops the thread, waits for it and closes every descriptor it still holds.
    ~ImageOpenAhead();
    ImageOpenAhead(const ImageOpenAhead&) = delete;
    ImageOpenAhead& operator=(const ImageOpenAhead&) = delete;

    // The file of data, opened ahead, when data is the next file in order and the thread has
    // started on it: waits while it is being opened. The descriptor is the caller's until it
    // gives it back with Close. nullopt when the caller must open the file itself: the thread
    // has not reached it (the caller then opens it rather than wait, and the thread passes over
    // it), it is not the next file, or the thread ran out of memory or of descriptors on it (it
    // then opens no more, and the caller opens every file after).
    std::optional<OpenedImageFile> Take(const PngFileData& data);

    // Hands a descriptor from Take back, to be closed on the thread (at once, once the thread
    // has stopped).
    void Close(int descriptor);

    // Files the thread has opened, or failed to open, so far (for tests).
    std::size_t OpenedCount() const;

private:
    struct Entry {
        int descriptor = -1;
        DataReadFailure failure;
        bool done = false;
        bool leftToSave = false; // not opened: the save opens it
    };

    void OpenAll();
    // Waits for room for the next file and claims it; false when the thread is to stop.
    // Closes the descriptors given back meanwhile.
    bool ClaimNext(std::size_t& index);
    void CloseGivenBack(std::unique_lock<std::mutex>& lock);

    const std::vector<const PngFileData*> files;
    const std::size_t maxOpen;
    mutable std::mutex mutex;
    std::condition_variable changed;
    // The files from taken up to next, claimed by the thread, in order: files the save opens
    // itself are never among them.
    std::deque<Entry> claimed;
    std::vector<int> givenBack; // to close
    std::size_t taken = 0;      // the next file the save writes
    std::size_t next = 0;       // the next file the thread may claim
    std::size_t openedCount = 0;
    bool stopping = false;
    bool finished = false; // the thread opens no more and closes nothing given back
    Entry current; // handed out last: its failure stays valid until the next Take
    std::thread opener;
};

} // namespace quorvane
