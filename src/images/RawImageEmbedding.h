#pragma once

#include "images/PngDecoder.h"

#include <hpdf.h>

namespace quorvane {

// Embeds a decoded image as an 8-bit DeviceGray or DeviceRGB image XObject of doc, its alpha
// plane, when it has one, as an 8-bit DeviceGray soft mask. The document compresses both
// streams once, when it is saved, as it does every image. nullptr when the library fails
// (a soft mask that cannot be attached included: the image never comes back opaque): it has
// then reported the error through the document's error callback.
HPDF_Image EmbedDecodedPng(HPDF_Doc doc, const DecodedPng& png);

// Another image XObject of doc (and another soft mask, when embedded has one) with the same
// entries and data as embedded, an image of doc made by EmbedDecodedPng: written byte for byte as
// EmbedDecodedPng would write it for the same decode, but holding no copy of the samples, which
// it reads from embedded's when the document is saved. nullptr as EmbedDecodedPng gives.
HPDF_Image CopyDecodedImage(HPDF_Doc doc, HPDF_Image embedded);

} // namespace quorvane
