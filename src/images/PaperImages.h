#pragma once

#include "images/ImageLoader.h"
#include "images/ImageVerifier.h"
#include "pdf/LibraryErrors.h"
#include "images/VerificationCache.h"

#include <hpdf.h>

#include <array>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

namespace quorvane {

// Loads the paper's PNG files into its document, through the pass-through loader or by
// decoding them (each file version decoded once per document), each failure costing one error
// line and one entry in the failure list. Only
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

    // Pass-through files are loaded only once verifier (borrowed, may be nullptr) clears them.
    void VerifyWith(ImageVerifier* verifier) { this->verifier = verifier; }

private:
    HPDF_Image LoadFile(const std::string& path);
    HPDF_Image Fail(const std::string& path);
    // Reports the error as the library's callback would, then fails.
    HPDF_Image Fail(const std::string& path, HPDF_STATUS errorNo, HPDF_STATUS detailNo);
    ImageVerdict Verdict(const RegularFile& file);
    // The last pass-through image loaded from path, if it is among the last few loaded; a file
    // drawn again and again (the side mark) is then embedded again without being read again.
    HPDF_Image Recent(const std::string& path) const;
    void Remember(const std::string& path, HPDF_Image image);

    HPDF_Doc document;
    ImageLoader loader;
    bool share;
    LibraryErrorLog& errors;
    std::vector<std::string>& failures;
    ImageVerifier* verifier = nullptr;
    std::unordered_map<std::string, HPDF_Image> loaded; // shared images, nullptr for failures
    // The first image decoded from each file version: a later draw of it is a copy reading its
    // data, so that a file is decoded, and its samples held, once per document.
    std::unordered_map<FileIdentity, HPDF_Image, FileIdentityHash> decoded;
    static constexpr std::size_t kRecentImages = 8;
    std::array<std::pair<std::string, HPDF_Image>, kRecentImages> recent{};
    std::size_t nextRecent = 0;
};

} // namespace quorvane
