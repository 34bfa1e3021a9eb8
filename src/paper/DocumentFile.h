#pragma once

#include "paper/LibraryErrors.h"

#include <hpdf.h>

#include <string>

namespace quorvane {

// Writes the whole document to path, which must not be read until this returns true. The
// library renders the document into its memory stream and the bytes are written here, so
// that every write, the flush to disk and the close are checked: the library's own file
// writer ignores a failure when it closes the file, and a truncated paper would pass for a
// saved one. Any failure is reported through errors (a failed write or open in the
// library's form, with errno as detail) and gives false.
bool WriteDocumentFile(HPDF_Doc document, const std::string& path, LibraryErrorLog& errors);

} // namespace quorvane
