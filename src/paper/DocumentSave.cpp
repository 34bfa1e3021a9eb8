/*
 * Both saves hand ReplaceFile a lambda that writes the new content to a descriptor, then turn its
 * result into true or false and a reason. A failure inside the lambda is explained there, one
 * around it from errno afterwards.
 */
#include "paper/DocumentSave.h"

#include "images/DocumentFile.h"
#include "pdf/FileReplacement.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvane {

bool SaveDocumentReplacing(HPDF_Doc document, const std::string& path, LibraryErrorLog& errors,
                           std::string& failureReason) {
    failureReason.clear();
    errors.TakePending(document); // an earlier error, already reported, is not the save's
    const FileReplacementResult result = ReplaceFile(path, [&](int descriptor) {
        return WriteDocumentFile(document, descriptor, errors, failureReason);
    });
    switch (result) {
    case FileReplacementResult::Replaced:
        return true;
    case FileReplacementResult::WriteFailed: // its line has been printed
        return false;
    case FileReplacementResult::TemporaryNotMade:
        // Reported as the library reports a file it cannot open: its line with errno.
        failureReason = std::strerror(errno);
        errors.Report(HPDF_FILE_OPEN_ERROR, static_cast<HPDF_STATUS>(errno));
        break;
    case FileReplacementResult::CloseFailed:
    case FileReplacementResult::RenameFailed:
        failureReason = std::strerror(errno);
        errors.Report(HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(errno));
        break;
    }
    // Takes the error just reported, so that it does not count against the next call on the
    // document.
    errors.TakePending(document);
    return false;
}

bool SaveTextReplacing(const std::string& bytes, const std::string& path,
                       std::string& failureReason) {
    failureReason.clear();
    const FileReplacementResult result = ReplaceFile(path, [&](int descriptor) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A write may take fewer bytes than asked: if 4,096 of 10,000 go out, the next round
            // offers the other 5,904 from offset 4,096.
            const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
            // Interrupted before anything was written: the same bytes are offered again.
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                // A return of 0 sets no errno, so EIO gives the reason.
                failureReason = std::strerror(written < 0 ? errno : EIO);
                return false;
            }
            done += static_cast<std::size_t>(written);
        }
        if (fsync(descriptor) != 0) {
            failureReason = std::strerror(errno);
            return false;
        }
        return true;
    });
    // WriteFailed is left out because the lambda has already stored its reason, and errno may have
    // changed since.
    if (result != FileReplacementResult::Replaced && result != FileReplacementResult::WriteFailed) {
        failureReason = std::strerror(errno);
    }
    return result == FileReplacementResult::Replaced;
}

} // namespace quorvane
