/*
 * Runs a fresh zbar scanner, limited to QR codes, over one grey image and returns the text of the
 * first upright symbol. Each call builds and frees its own scanner and image, so calls share no
 * state here. An empty image, another pixel type, a failed scan and a code lying another way all
 * give nullopt.
 */
#include "grade/QrReader.h"

#include <zbar.h>

#include <memory>

namespace quorvane {

namespace {

struct ScannerFree {
    void operator()(zbar::zbar_image_scanner_t* scanner) const {
        zbar::zbar_image_scanner_destroy(scanner);
    }
};
struct ImageFree {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

constexpr unsigned long kGrayFourcc = zbar_fourcc('Y', '8', '0', '0');

} // namespace

std::optional<std::string> ReadUprightQr(const cv::Mat& gray) {
    if (gray.empty() || gray.type() != CV_8UC1) {
        return std::nullopt;
    }
    // zbar gets a bare pointer and a length, with no row stride, so the rows must lie without
    // gaps; a view into a larger image is cloned first.
    const cv::Mat pixels = gray.isContinuous() ? gray : gray.clone();
    const std::unique_ptr<zbar::zbar_image_scanner_t, ScannerFree> scanner(
        zbar::zbar_image_scanner_create());
    // Order matters: ZBAR_NONE addresses all symbologies and switches them off, then QR is
    // switched back on.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar::zbar_image_t, ImageFree> image(zbar::zbar_image_create());
    zbar::zbar_image_set_format(image.get(), kGrayFourcc);
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(pixels.cols),
                              static_cast<unsigned>(pixels.rows));
    // Borrowed: no cleanup handler, and the pixels outlive the image.
    zbar::zbar_image_set_data(image.get(), pixels.data, pixels.total(), nullptr);
    // Negative means an error, 0 that no symbol was found.
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0) {
        return std::nullopt;
    }
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get());
         symbol != nullptr; symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) == zbar::ZBAR_QRCODE &&
            zbar::zbar_symbol_get_orientation(symbol) == zbar::ZBAR_ORIENT_UP) {
            return std::string(zbar::zbar_symbol_get_data(symbol),
                               zbar::zbar_symbol_get_data_length(symbol));
        }
    }
    return std::nullopt;
}

} // namespace quorvane
