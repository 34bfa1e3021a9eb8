#include "images/RawImageEmbedding.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <cstring>
#include <string_view>

namespace quorvane {

namespace {

constexpr HPDF_UINT kBitsPerComponent = 8;
// The pixel a copy is made with before it takes the original's size and data: room for one
// RGB pixel.
constexpr HPDF_BYTE kPlaceholderPixel[3] = {};

// A stream that reads another: the data of an image copy, read from the original's stream when
// the document is saved. The save reads one stream at a time, from its start, so the two share
// the original's read position. Nothing is ever written to it.
HPDF_STATUS RefuseWrite(HPDF_Stream stream, const HPDF_BYTE*, HPDF_UINT) {
    return HPDF_SetError(stream->error, HPDF_INVALID_OPERATION, 0);
}

HPDF_Stream Original(HPDF_Stream stream) {
    return static_cast<HPDF_Stream>(stream->attr);
}

HPDF_STATUS ReadOriginal(HPDF_Stream stream, HPDF_BYTE* bytes, HPDF_UINT* size) {
    return HPDF_Stream_Read(Original(stream), bytes, size);
}

HPDF_STATUS SeekOriginal(HPDF_Stream stream, HPDF_INT position, HPDF_WhenceMode mode) {
    return HPDF_Stream_Seek(Original(stream), position, mode);
}

HPDF_INT32 TellOriginal(HPDF_Stream stream) {
    return HPDF_Stream_Tell(Original(stream));
}

HPDF_UINT32 SizeOfOriginal(HPDF_Stream stream) {
    return HPDF_Stream_Size(Original(stream));
}

// nullptr when out of memory, with the error set on the document.
HPDF_Stream NewStreamReading(HPDF_MMgr mmgr, HPDF_Stream original) {
    auto* stream = static_cast<HPDF_Stream>(HPDF_GetMem(mmgr, sizeof(HPDF_Stream_Rec)));
    if (stream == nullptr) {
        return nullptr;
    }
    std::memset(stream, 0, sizeof(HPDF_Stream_Rec));
    stream->sig_bytes = HPDF_STREAM_SIG_BYTES;
    stream->type = HPDF_STREAM_MEMORY;
    stream->mmgr = mmgr;
    stream->error = mmgr->error;
    stream->write_fn = &RefuseWrite;
    stream->read_fn = &ReadOriginal;
    stream->seek_fn = &SeekOriginal;
    stream->tell_fn = &TellOriginal;
    stream->size_fn = &SizeOfOriginal;
    stream->attr = original;
    // What the library reads as a written stream's size; the original's data is complete.
    stream->size = original->size;
    return stream;
}

// One image object like original (made by the library's raw image loader in doc), its data read
// from original's. Made as the loader makes any, from a single pixel, then given original's size
// (the entries keep their places) and data. nullptr when out of memory, the error reported.
HPDF_Image CopyRawImage(HPDF_Doc doc, HPDF_Image original) {
    const std::string_view space = HPDF_Image_GetColorSpace(original);
    HPDF_Image copy = HPDF_LoadRawImageFromMem(
        doc, kPlaceholderPixel, 1, 1,
        space == "DeviceRGB" ? HPDF_CS_DEVICE_RGB : HPDF_CS_DEVICE_GRAY, kBitsPerComponent);
    if (copy == nullptr) {
        return nullptr; // reported by the loader
    }
    HPDF_Stream data = nullptr;
    if (HPDF_Dict_AddNumber(copy, "Width",
                            static_cast<HPDF_INT32>(HPDF_Image_GetWidth(original))) != HPDF_OK ||
        HPDF_Dict_AddNumber(copy, "Height",
                            static_cast<HPDF_INT32>(HPDF_Image_GetHeight(original))) != HPDF_OK ||
        (data = NewStreamReading(doc->mmgr, original->stream)) == nullptr) {
        HPDF_CheckError(&doc->error); // internal calls only record their error
        return nullptr;
    }
    HPDF_Stream_Free(copy->stream);
    copy->stream = data;
    copy->filter = original->filter;
    return copy;
}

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
        HPDF_CheckError(&doc->error); // recorded only: reported as the loader reports its own
        return nullptr;
    }
    return image;
}

HPDF_Image CopyDecodedImage(HPDF_Doc doc, HPDF_Image embedded) {
    // In EmbedDecodedPng's order: the mask, the image, the /SMask entry.
    auto* const originalMask =
        static_cast<HPDF_Image>(HPDF_Dict_GetItem(embedded, "SMask", HPDF_OCLASS_DICT));
    HPDF_Image mask = nullptr;
    if (originalMask != nullptr && (mask = CopyRawImage(doc, originalMask)) == nullptr) {
        return nullptr;
    }
    HPDF_Image image = CopyRawImage(doc, embedded);
    if (image == nullptr) {
        return nullptr;
    }
    if (mask != nullptr && HPDF_Image_AddSMask(image, mask) != HPDF_OK) {
        HPDF_CheckError(&doc->error);
        return nullptr;
    }
    return image;
}

} // namespace quorvane
