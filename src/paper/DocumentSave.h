#pragma once

#include "pdf/LibraryErrors.h"

#include <hpdf.h>

#include <string>

namespace quorvane {

// Saves the document to path through a temporary file in the same folder (FileReplacement.h),
// which takes path's place only when every write reached the disk; on failure path keeps its
// old content, the error is reported through errors and failureReason says why for the user.
bool SaveDocumentReplacing(HPDF_Doc document, const std::string& path, LibraryErrorLog& errors,
                           std::string& failureReason);

// Writes bytes to path the same way: the whole text or the old content.
bool SaveTextReplacing(const std::string& bytes, const std::string& path,
                       std::string& failureReason);

} // namespace quorvane
