#include "images/RawImageEmbedding.h"

namespace quorvane {

namespace {

constexpr HPDF_UINT kBitsPerComponent = 8;

} // namespace

HPDF_Image EmbedDecodedPng(HPDF_Doc doc, const DecodedPng& png) {
    // The mask first: once the image is made, only adding its /SMask entry can fail.
    HPDF_Image mask = nullptr;
    if (!png.alpha.empty()) {
        mask = HPDF_LoadRawImageFromMem(doc, png.alpha.data(), png.width, png.height,
                                        HPDF_CS_DEVICE_GRAY, kBitsPerComponent);
        if (mask == nullptr) {
            return nullptr;
        }
    }
    const HPDF_ColorSpace space =
        png.color == DecodedPng::Color::Rgb ? HPDF_CS_DEVICE_RGB : HPDF_CS_DEVICE_GRAY;
    HPDF_Image image = HPDF_LoadRawImageFromMem(doc, png.samples.data(), png.width, png.height,
                                                space, kBitsPerComponent);
    if (image == nullptr) {
        return nullptr;
    }
    if (mask != nullptr && HPDF_Image_AddSMask(image, mask) != HPDF_OK) {
        return nullptr;
    }
    return image;
}

} // namespace quorvane
