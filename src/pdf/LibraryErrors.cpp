/*
 * Turns an error reported by the PDF library into a printed line and a pending flag, which the
 * code that made the call collects afterwards with TakePending; the count is never reset.
 */
#include "pdf/LibraryErrors.h"

#include <cstdint>
#include <cstdio>

namespace quorvane {

std::string LibraryErrorLine(HPDF_STATUS errorNo, HPDF_STATUS detailNo) {
    // The longest line has 47 characters (8 hex digits, 10 decimal digits), so 64 never cuts it.
    char line[64];
    std::snprintf(line, sizeof line, "ERROR: error_no=%04X, detail_no=%u\n",
                  static_cast<unsigned>(static_cast<std::uint32_t>(errorNo)),
                  static_cast<unsigned>(static_cast<std::uint32_t>(detailNo)));
    return line;
}

void PrintLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo) {
    std::fputs(LibraryErrorLine(errorNo, detailNo).c_str(), stdout);
    std::fflush(stdout);
}

void LibraryErrorLog::Report(HPDF_STATUS errorNo, HPDF_STATUS detailNo) {
    PrintLibraryError(errorNo, detailNo);
    Record();
}

void LibraryErrorLog::Record() {
    pending = true;
    ++count;
}

bool LibraryErrorLog::TakePending(HPDF_Doc document) {
    if (!pending) {
        return false;
    }
    pending = false;
    if (document != nullptr) {
        HPDF_ResetError(document);
    }
    return true;
}

} // namespace quorvane
