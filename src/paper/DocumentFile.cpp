/*
 * Renders the PDF into the library's memory stream, rewinds it and copies it to disk chunk by
 * chunk, testing for an error after each step. The first failure gives false and can leave a
 * partial file at path.
 */
#include "paper/DocumentFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace quorvane {

namespace {

constexpr HPDF_UINT32 kChunkSize = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool ReportFailure(LibraryErrorLog& errors, HPDF_STATUS errorNo, HPDF_Doc document) {
    // Runs before the caller's file handle is closed by its destructor, so errno is still the
    // failed call's.
    errors.Report(errorNo, static_cast<HPDF_STATUS>(errno));
    errors.TakePending(document);
    return false;
}

} // namespace

bool WriteDocumentFile(HPDF_Doc document, const std::string& path, LibraryErrorLog& errors) {
    HPDF_SaveToStream(document);
    if (errors.TakePending(document)) {
        return false;
    }
    HPDF_ResetStream(document);
    if (errors.TakePending(document)) {
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return ReportFailure(errors, HPDF_FILE_OPEN_ERROR, document);
    }
    std::vector<HPDF_BYTE> chunk(kChunkSize);
    for (;;) {
        // Room going in, bytes delivered coming out, hence set again each round: 150,000 bytes
        // arrive as 65,536, 65,536 and 18,928.
        HPDF_UINT32 size = kChunkSize;
        // The end of the stream is HPDF_STREAM_EOF with the last bytes, not an error.
        const HPDF_STATUS status = HPDF_ReadFromStream(document, chunk.data(), &size);
        if (errors.TakePending(document)) {
            return false;
        }
        if (size > 0 && std::fwrite(chunk.data(), 1, size, file.get()) != size) {
            return ReportFailure(errors, HPDF_FILE_IO_ERROR, document);
        }
        // Tested after the write, or the last bytes would be lost.
        if (status != HPDF_OK) {
            break;
        }
    }
    if (std::fflush(file.get()) != 0 || fsync(fileno(file.get())) != 0) {
        return ReportFailure(errors, HPDF_FILE_IO_ERROR, document);
    }
    // Released first, so that the deleter cannot close it twice.
    if (std::fclose(file.release()) != 0) {
        return ReportFailure(errors, HPDF_FILE_IO_ERROR, document);
    }
    return true;
}

} // namespace quorvane
