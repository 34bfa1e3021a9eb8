#pragma once

// The size of a PNG image as a spreadsheet shows it, read from the file's bytes.

#include <optional>
#include <string_view>

namespace quorvane {

struct PngSize {
    double width = 0;  // pixels
    double height = 0; // pixels
    // Its resolution from pHYs in dots per inch, each direction; 96 (a screen's) when the file
    // has none or gives no unit.
    double xDpi = 96;
    double yDpi = 96;
};

// nullopt when the bytes do not start with a PNG signature and an IHDR chunk of a non-empty
// image.
std::optional<PngSize> ReadPngSize(std::string_view bytes);

} // namespace quorvane
