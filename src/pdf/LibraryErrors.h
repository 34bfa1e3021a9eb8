#pragma once

#include <hpdf.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace quorvane {

// Frees the library's document when the handle goes.
struct DocumentDeleter {
    void operator()(HPDF_Doc document) const { HPDF_Free(document); }
};
using DocumentHandle = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocumentDeleter>;

// "ERROR: error_no=%04X, detail_no=%u\n" for one library error; both numbers are taken as
// 32-bit values.
std::string LibraryErrorLine(HPDF_STATUS errorNo, HPDF_STATUS detailNo);

// Prints that line to standard output and flushes it, so that it stands in order with
// whatever else the process prints.
void PrintLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo);

// What the library's error callback has reported. The callback only prints and records; the
// code that made the library call looks here once the call has returned.
class LibraryErrorLog {
public:
    // Prints the error's line to standard output, flushed at once, and records it.
    void Report(HPDF_STATUS errorNo, HPDF_STATUS detailNo);
    // Records an error without printing it (a trial whose errors are the caller's to tell).
    void Record();

    // True when an error was reported since the last call. Also clears the document's error
    // state (when a document is given), without which the library refuses every later call.
    bool TakePending(HPDF_Doc document);
    // True when an error was reported since the last TakePending; takes nothing.
    bool HasPending() const { return pending; }

    // Errors reported over the log's life.
    std::size_t Count() const { return count; }

private:
    bool pending = false;
    std::size_t count = 0;
};

} // namespace quorvane
