/*
 * Turns scan files into a list of page references, then into grey images on request. Listing tells
 * PDF, TIFF and other files apart by their first four bytes; TIFF pages are decoded there and
 * travel inside the reference, while PDF pages and other images wait for Load. A broken image of
 * another kind therefore shows up at loading, not in the list of unreadable files. The loader
 * keeps opened PDF documents by path, shared between threads under one mutex.
 */
#include "grade/ScanInput.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <fstream>

namespace quorvane {

namespace {

constexpr std::string_view kPdfMagic = "%PDF";
// The length is given because the pattern holds a NUL, where a string_view made from the bare
// literal would end.
constexpr std::string_view kTiffLittle = std::string_view("II*\0", 4);
constexpr std::string_view kTiffBig = std::string_view("MM\0*", 4);

// A short file gives fewer than four bytes; one that is empty or cannot be opened gives an empty
// string, which the listing reports as unreadable.
std::string FirstBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char bytes[4] = {};
    file.read(bytes, sizeof bytes);
    return std::string(bytes, static_cast<std::size_t>(file.gcount()));
}

std::unique_ptr<poppler::document> OpenPdf(const std::string& path) {
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(path));
}

cv::Mat ToGray(const cv::Mat& image) {
    if (image.empty() || image.channels() == 1) {
        if (image.depth() == CV_8U) {
            return image;
        }
        cv::Mat converted;
        // 16-bit samples are scaled to the full 8-bit range: 65535 / 257 = 255.
        image.convertTo(converted, CV_8U, image.depth() == CV_16U ? 1.0 / 257.0 : 1.0);
        return converted;
    }
    cv::Mat gray;
    cv::cvtColor(image, gray, image.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    // The colour conversion keeps the depth, so this second pass takes the one-channel branch,
    // which brings 16 bits down to 8.
    return ToGray(gray);
}

} // namespace

ScanList ListScanPages(const std::vector<std::string>& files) {
    ScanList list;
    for (const std::string& file : files) {
        const std::string magic = FirstBytes(file);
        if (magic.empty()) {
            list.unreadable.push_back(file + ": cannot be read");
        } else if (magic.starts_with(kPdfMagic)) {
            const std::unique_ptr<poppler::document> document = OpenPdf(file);
            if (!document || document->is_locked() || document->pages() < 1) {
                list.unreadable.push_back(file + ": not a PDF that can be read");
                continue;
            }
            for (int page = 0; page < document->pages(); ++page) {
                list.pages.push_back({file, page, true, cv::Mat()});
            }
        } else if (magic == kTiffLittle || magic == kTiffBig) {
            std::vector<cv::Mat> images;
            bool read = false;
            try {
                read = cv::imreadmulti(file, images, cv::IMREAD_ANYDEPTH | cv::IMREAD_COLOR);
            } catch (const cv::Exception&) {
                read = false;
            }
            if (!read || images.empty()) {
                list.unreadable.push_back(file + ": not a TIFF image that can be read");
                continue;
            }
            for (std::size_t page = 0; page < images.size(); ++page) {
                list.pages.push_back({file, static_cast<int>(page), false, ToGray(images[page])});
            }
        } else {
            list.pages.push_back({file, 0, false, cv::Mat()});
        }
    }
    return list;
}

// Constructor and destructor are defined here because the header merely declares
// poppler::document, and the map's unique_ptr needs the complete type to delete it.
ScanLoader::ScanLoader() = default;
ScanLoader::~ScanLoader() = default;

cv::Mat ScanLoader::Load(const ScanPageRef& page, std::string& error) {
    if (!page.preloaded.empty()) {
        // The returned Mat shares its pixels with the reference; writing into it would change the
        // listed page.
        return page.preloaded;
    }
    if (!page.pdf) {
        cv::Mat image;
        try {
            image = cv::imread(page.file, cv::IMREAD_GRAYSCALE);
        } catch (const cv::Exception&) {
            image.release();
        }
        if (image.empty()) {
            error = "not an image that can be read";
        }
        return image;
    }
    // Held until return, so it covers the map, the page and the rendering alike.
    const std::lock_guard<std::mutex> lock(pdfMutex);
    // A path seen for the first time gets a null slot. A failed open leaves it null, so the next
    // page of that file tries again.
    std::unique_ptr<poppler::document>& document = documents[page.file];
    if (!document) {
        document = OpenPdf(page.file);
    }
    const std::unique_ptr<poppler::page> pdfPage(document ? document->create_page(page.page)
                                                          : nullptr);
    if (!pdfPage) {
        error = "the PDF page cannot be read";
        return {};
    }
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image rendered =
        renderer.render_page(pdfPage.get(), kPdfRenderDpi, kPdfRenderDpi);
    if (!rendered.is_valid() || rendered.format() != poppler::image::format_gray8) {
        error = "the PDF page cannot be rendered";
        return {};
    }
    // The Mat merely wraps the rendered buffer, which dies with `rendered` at return, so the
    // pixels are cloned. The row stride is passed since rows may be padded.
    return cv::Mat(rendered.height(), rendered.width(), CV_8UC1,
                   const_cast<char*>(rendered.const_data()),
                   static_cast<std::size_t>(rendered.bytes_per_row()))
        .clone();
}

} // namespace quorvane
