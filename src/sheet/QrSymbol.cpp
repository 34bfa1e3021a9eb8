#include "sheet/QrSymbol.h"

#include <qrencode.h>

#include <memory>

namespace quorvane {

namespace {

struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

// The library's lowest bit of each module byte is its colour.
constexpr unsigned char kDarkBit = 0x01;
// 0: the smallest version that holds the text.
constexpr int kSmallestVersion = 0;

} // namespace

QrSymbol EncodeQrSymbol(const std::string& text) {
    QrSymbol symbol;
    const std::unique_ptr<QRcode, QrCodeDeleter> code(QRcode_encodeData(
        static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
        kSmallestVersion, QR_ECLEVEL_M));
    if (!code || code->width <= 0) {
        return symbol;
    }
    symbol.width = code->width;
    const std::size_t count =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    symbol.dark.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        symbol.dark[i] = (code->data[i] & kDarkBit) != 0;
    }
    return symbol;
}

} // namespace quorvane
