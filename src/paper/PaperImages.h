#pragma once

#include "paper/ExamPaperComposer.h"
#include "paper/LibraryErrors.h"

#include <hpdf.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane {

// Loads the paper's PNG files into its document, through the pass-through loader or by
// decoding them, each failure costing one error line and one entry in the failure list. Only
// regular files are read, and opening one never waits (a FIFO fails at once).
class PaperImages {
public:
    // All four are borrowed and must outlive this object; failures is appended to.
    PaperImages(HPDF_Doc document, ImageLoader loader, bool share, LibraryErrorLog& errors,
                std::vector<std::string>& failures);

    // The image of the file, embedded in the document, or nullptr when it cannot be loaded:
    // then its error has been reported and cleared and the path added to the failures. An
    // empty path is no image and no failure. With sharing, a path is loaded once per paper,
    // a failed one included (it is not tried again).
    HPDF_Image Load(const std::string& path);

private:
    HPDF_Image LoadFile(const std::string& path);
    HPDF_Image Fail(const std::string& path);
    // Reports the error as the library's callback would, then fails.
    HPDF_Image Fail(const std::string& path, HPDF_STATUS errorNo, HPDF_STATUS detailNo);

    HPDF_Doc document;
    ImageLoader loader;
    bool share;
    LibraryErrorLog& errors;
    std::vector<std::string>& failures;
    std::unordered_map<std::string, HPDF_Image> loaded; // shared images, nullptr for failures
};

} // namespace quorvane
