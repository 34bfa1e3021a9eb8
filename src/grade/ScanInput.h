#pragma once

// The pages of the scan files: PDF pages rendered, images read, as 8-bit grey.

#include <opencv2/core.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace poppler {
class document;
}

namespace quorvane {

// PDF pages are rendered at this resolution: bubbles are then some 35 pixels across.
inline constexpr double kPdfRenderDpi = 200.0;

struct ScanPageRef {
    std::string file;
    int page = 0; // 0-based
    bool pdf = false;
    cv::Mat preloaded; // a page of a multi-page TIFF, read while listing
};

struct ScanList {
    std::vector<ScanPageRef> pages;
    // "<file>: why", for each file none of whose pages can be had.
    std::vector<std::string> unreadable;
};

// One entry per page: a PDF's pages, a TIFF's pages, one for any other image. A file is taken
// as PDF by its first bytes, not its name.
ScanList ListScanPages(const std::vector<std::string>& files);

// Loads listed pages; safe to call from several threads (PDF rendering is serialised, since
// the PDF library keeps state of its own).
class ScanLoader {
public:
    ScanLoader();
    ~ScanLoader();
    ScanLoader(const ScanLoader&) = delete;
    ScanLoader& operator=(const ScanLoader&) = delete;

    // The page as 8-bit grey; empty, with why in error, when it cannot be had.
    cv::Mat Load(const ScanPageRef& page, std::string& error);

private:
    std::mutex pdfMutex;
    std::map<std::string, std::unique_ptr<poppler::document>> documents;
};

} // namespace quorvane
