#pragma once

#include "images/PngDecoder.h"

#include <hpdf.h>

namespace quorvane {

// Embeds a decoded image as an 8-bit DeviceGray or DeviceRGB image XObject of doc, its alpha
// plane, when it has one, as an 8-bit DeviceGray soft mask. The document compresses both
// streams once, when it is saved, as it does every image. nullptr when the library fails:
// it has then reported the error through the document's error callback.
HPDF_Image EmbedDecodedPng(HPDF_Doc doc, const DecodedPng& png);

} // namespace quorvane
