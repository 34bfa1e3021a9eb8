// The pass-through loader's embedding: a parsed PNG's compressed data becomes an image
// XObject of the document, unchanged, with the filter and predictor that decode it.

#include "paper/PngPassThrough.h"

#include "fs/RegularFile.h"
#include "paper/PngChunks.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <utility>

namespace quorvane {
namespace {

// PDF's PNG predictor: each row starts with its own PNG filter type byte.
constexpr int kPngPredictor = 15;

// Dict write hook of a pass-through image. Its stream filter stays HPDF_STREAM_FILTER_NONE,
// so the library copies the data unchanged (any other filter value would deflate it again)
// and drops a /Filter entry of the dictionary; the filter the data already has is written here.
HPDF_STATUS WriteFlateFilter(HPDF_Dict /*image*/, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

// The colour space entry, a direct object not yet owned by any dictionary; nullptr for an
// allocation failure.
void* NewColorSpace(HPDF_MMgr mmgr, const PngLayout& png) {
    if (png.colorType != PngLayout::kPalette) {
        return HPDF_Name_New(mmgr, png.colorType == PngLayout::kRgb ? "DeviceRGB" : "DeviceGray");
    }
    HPDF_Array indexed = HPDF_Array_New(mmgr);
    if (!indexed) {
        return nullptr;
    }
    const auto highestIndex =
        static_cast<HPDF_INT32>(png.palette.size() / PngLayout::kPaletteEntryBytes) - 1;
    // HPDF_Binary_New copies the bytes; it only lacks the const. HPDF_Array_Add owns what it
    // is given even when it fails, so the lookup table is made right before it is added.
    auto* paletteBytes = reinterpret_cast<HPDF_BYTE*>(const_cast<char*>(png.palette.data()));
    if (HPDF_Array_AddName(indexed, "Indexed") != HPDF_OK ||
        HPDF_Array_AddName(indexed, "DeviceRGB") != HPDF_OK ||
        HPDF_Array_AddNumber(indexed, highestIndex) != HPDF_OK ||
        HPDF_Array_Add(indexed, HPDF_Binary_New(mmgr, paletteBytes,
                                                static_cast<HPDF_UINT>(png.palette.size()))) !=
            HPDF_OK) {
        HPDF_Obj_Free(mmgr, indexed);
        return nullptr;
    }
    return indexed;
}

HPDF_Dict NewDecodeParms(HPDF_MMgr mmgr, const PngLayout& png) {
    HPDF_Dict parms = HPDF_Dict_New(mmgr);
    if (!parms) {
        return nullptr;
    }
    if (HPDF_Dict_AddNumber(parms, "Predictor", kPngPredictor) != HPDF_OK ||
        HPDF_Dict_AddNumber(parms, "Colors", static_cast<HPDF_INT32>(png.Channels())) != HPDF_OK ||
        HPDF_Dict_AddNumber(parms, "BitsPerComponent", PngLayout::kBitDepth) != HPDF_OK ||
        HPDF_Dict_AddNumber(parms, "Columns", static_cast<HPDF_INT32>(png.width)) != HPDF_OK) {
        HPDF_Dict_Free(parms);
        return nullptr;
    }
    return parms;
}

// One memory block of exactly the data's size, instead of the library's 4 KiB blocks.
HPDF_Stream NewDataStream(HPDF_MMgr mmgr, const PngLayout& png) {
    HPDF_Stream data = HPDF_MemStream_New(mmgr, static_cast<HPDF_UINT>(png.idatSize));
    if (!data) {
        return nullptr;
    }
    for (std::string_view piece : png.idat) {
        if (!piece.empty() &&
            HPDF_Stream_Write(data, reinterpret_cast<const HPDF_BYTE*>(piece.data()),
                              static_cast<HPDF_UINT>(piece.size())) != HPDF_OK) {
            HPDF_Stream_Free(data);
            return nullptr;
        }
    }
    return data;
}

// Everything but the image dictionary is built first: the dictionary enters the document's
// cross-reference table when it is created, so after that only adding entries can fail.
HPDF_Image EmbedLayout(HPDF_Doc doc, const PngLayout& png) {
    HPDF_MMgr mmgr = doc->mmgr;
    HPDF_Stream data = NewDataStream(mmgr, png);
    void* colorSpace = data ? NewColorSpace(mmgr, png) : nullptr;
    HPDF_Dict parms = colorSpace ? NewDecodeParms(mmgr, png) : nullptr;
    HPDF_Dict image = parms ? HPDF_DictStream_New(mmgr, doc->xref) : nullptr;
    if (!image) {
        HPDF_Obj_Free(mmgr, parms);
        HPDF_Obj_Free(mmgr, colorSpace);
        HPDF_Stream_Free(data);
        return nullptr;
    }
    HPDF_Stream_Free(image->stream);
    image->stream = data;
    image->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    image->write_fn = WriteFlateFilter;
    // HPDF_Dict_Add takes ownership of the value even when it fails.
    const bool complete =
        HPDF_Dict_AddName(image, "Type", "XObject") == HPDF_OK &&
        HPDF_Dict_AddName(image, "Subtype", "Image") == HPDF_OK &&
        HPDF_Dict_AddNumber(image, "Width", static_cast<HPDF_INT32>(png.width)) == HPDF_OK &&
        HPDF_Dict_AddNumber(image, "Height", static_cast<HPDF_INT32>(png.height)) == HPDF_OK &&
        HPDF_Dict_AddNumber(image, "BitsPerComponent", PngLayout::kBitDepth) == HPDF_OK &&
        HPDF_Dict_Add(image, "ColorSpace", std::exchange(colorSpace, nullptr)) == HPDF_OK &&
        HPDF_Dict_Add(image, "DecodeParms", std::exchange(parms, nullptr)) == HPDF_OK;
    HPDF_Obj_Free(mmgr, parms);
    HPDF_Obj_Free(mmgr, colorSpace);
    return complete ? image : nullptr;
}

// Same conditions as the library's HPDF_HasDoc, without raising its error: a document the
// library would refuse is left to the library's loader, which reports it.
bool IsUsableDocument(HPDF_Doc doc) {
    return doc && doc->sig_bytes == HPDF_SIG_BYTES && doc->catalog &&
           doc->error.error_no == HPDF_NOERROR;
}

// The whole file, or nullopt when it cannot be read, is not a regular file (a FIFO is refused
// without waiting for a writer) or is too large for a PDF stream.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::optional<RegularFileBytes> file = ReadRegularFile(path, PngLayout::kMaxLength);
    if (!file) {
        return std::nullopt;
    }
    return std::move(file->bytes);
}

} // namespace

HPDF_Image EmbedPngPassThrough(HPDF_Doc doc, std::string_view fileBytes) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    const std::optional<PngLayout> png = ParsePngLayout(fileBytes);
    if (!png) {
        return nullptr;
    }
    HPDF_Image image = EmbedLayout(doc, *png);
    if (!image) {
        // The internal calls only record their error (a failed allocation); the library's
        // own functions report it through the error callback on their way out, and so do we.
        HPDF_CheckError(&doc->error);
    }
    return image;
}

HPDF_Image LoadPngPassThrough(HPDF_Doc doc, const std::string& path) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    const std::optional<std::string> bytes = ReadFileBytes(path);
    return bytes ? EmbedPngPassThrough(doc, *bytes) : nullptr;
}

} // namespace quorvane
