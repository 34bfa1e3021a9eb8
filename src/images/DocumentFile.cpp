#include "images/DocumentFile.h"

#include "pdf/DocumentOutput.h"
#include "images/ImageOpenAhead.h"
#include "images/PassThroughImage.h"
#include "pdf/SaveTestHooks.h"

#include <hpdf_doc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

// Said when the library itself stopped the save (out of memory, say) and no write failed.
constexpr char kLibraryFailure[] = "the PDF library stopped the save";
// Below this many image files a thread to open them ahead costs more than it saves.
constexpr std::size_t kMinImagesToOpenAhead = 8;

} // namespace

bool WriteDocumentFile(HPDF_Doc document, int descriptor, LibraryErrorLog& errors,
                       std::string& failureReason) {
    DocumentOutput output(document, descriptor);
    if (!output.Attach()) {
        // The library only records a failed allocation; its callback is called here.
        HPDF_CheckError(&document->error);
        errors.TakePending(document);
        failureReason = kLibraryFailure;
        return false;
    }
    std::optional<ImageOpenAhead> openAhead;
    try {
        std::vector<const PngFileData*> files = PassThroughFileData(document);
        const std::size_t maxOpen = ImageOpenAhead::DescriptorsToSpare();
        if (files.size() >= kMinImagesToOpenAhead && maxOpen > 0) {
            openAhead.emplace(std::move(files), maxOpen);
            output.OpenAheadWith(&*openAhead);
        }
    } catch (const std::bad_alloc&) {
        // Saved without opening ahead.
    }
    HPDF_SaveToStream(document);
    output.OpenAheadWith(nullptr);
    openAhead.reset();
    if (!errors.TakePending(document)) {
        const auto flushToDisk = detail::saveTestHooks.flushToDisk;
        if (output.Flush() && (flushToDisk ? flushToDisk(descriptor) : fsync(descriptor)) != 0) {
            const int error = errno;
            output.Fail(HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(error), std::strerror(error));
        }
        if (!output.Failed()) {
            return true;
        }
        // Failed outside the library's calls: its error callback has the last word, as always.
        HPDF_CheckError(&document->error);
        errors.TakePending(document);
    }
    failureReason = output.Failed() ? output.FailureReason() : kLibraryFailure;
    return false;
}

} // namespace quorvane
