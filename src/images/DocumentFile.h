#pragma once

#include "pdf/LibraryErrors.h"

#include <hpdf.h>

#include <string>

namespace quorvane {

// Saves the whole document into the file open for writing at descriptor (borrowed, left open),
// straight through a stream of ours: every write and the flush to disk are checked, which the
// library's own file writer does not do, and no copy of the document is held in memory. Any
// failure is reported through errors (the library's line; a failed write in the library's form,
// with errno as detail), its reason for the user put in failureReason, and gives false.
bool WriteDocumentFile(HPDF_Doc document, int descriptor, LibraryErrorLog& errors,
                       std::string& failureReason);

} // namespace quorvane
