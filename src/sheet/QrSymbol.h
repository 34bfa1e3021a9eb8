#pragma once

#include <string>
#include <vector>

namespace quorvane {

// A QR code's modules: width x width, rows from the top, true for a dark module. Empty
// (width 0) when the text cannot be encoded.
struct QrSymbol {
    int width = 0;
    std::vector<bool> dark;

    bool Dark(int column, int row) const {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(column)];
    }
};

// The smallest QR code that holds text as 8-bit data at error correction level M (a copier's
// smudge or a pencil stroke across it may cost up to 15 % of its modules).
QrSymbol EncodeQrSymbol(const std::string& text);

} // namespace quorvane
