// The pass-through loader's embedding: a parsed PNG's compressed data becomes an image
// XObject of the document, unchanged, with the filter and predictor that decode it.

#include "paper/PngPassThrough.h"

#include "fs/RegularFile.h"
#include "paper/PngChunks.h"
#include "paper/PngDataStream.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <bit>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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

// The IDAT data as spans of the file whose bytes fileBytes are, to be read when the document is
// saved.
HPDF_Stream NewFileDataStream(HPDF_Doc doc, const PngLayout& png, std::string_view fileBytes,
                              const std::string& path, const FileIdentity& identity) {
    std::vector<FileSpan> spans;
    spans.reserve(png.idat.size());
    for (std::string_view piece : png.idat) {
        if (!piece.empty()) {
            spans.push_back({static_cast<std::uint64_t>(piece.data() - fileBytes.data()),
                             static_cast<std::uint32_t>(piece.size())});
        }
    }
    return NewPngDataStream(doc, path, identity, std::move(spans));
}

// Everything but the image dictionary is built first: the dictionary enters the document's
// cross-reference table when it is created, so after that only adding entries can fail. data
// is the image's data stream, owned from here on; nullptr when it could not be made.
HPDF_Image EmbedLayout(HPDF_Doc doc, const PngLayout& png, HPDF_Stream data) {
    HPDF_MMgr mmgr = doc->mmgr;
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

// Files up to this size are read into one buffer kept per thread: a paper's files are read one
// after another, and a fresh buffer for each (allocated, faulted in, freed) costs about as much
// as reading the file.
constexpr std::size_t kKeptBufferBytes = std::size_t{8} << 20;

// A file read whole, with the identity it had while it was read. Its bytes stay valid until the
// thread reads the next file.
struct FileBytes {
    std::unique_ptr<char[]> owned; // only for a file larger than the kept buffer
    char* data = nullptr;
    std::size_t size = 0;
    FileIdentity identity;

    std::string_view View() const { return {data, size}; }
};

// Room for size bytes: the thread's kept buffer, grown as needed, or for a larger file a buffer
// of its own in owned. nullptr when the memory cannot be had.
char* ReadBuffer(std::size_t size, std::unique_ptr<char[]>& owned) {
    thread_local std::unique_ptr<char[]> kept;
    thread_local std::size_t keptSize = 0;
    if (size > kKeptBufferBytes) {
        owned.reset(new (std::nothrow) char[size]);
        return owned.get();
    }
    if (size > keptSize) {
        kept.reset(new (std::nothrow) char[std::bit_ceil(size)]);
        keptSize = kept ? std::bit_ceil(size) : 0;
    }
    return kept.get();
}

// The whole regular file, or nullopt when it cannot be read, is no regular file (it is then not
// opened in a way that could block) or is too large for a PDF stream. The buffer is not
// cleared first: every byte of it is read.
std::optional<FileBytes> ReadFileBytes(const std::string& path) {
    FileBytes read;
    const std::optional<FileIdentity> identity =
        ReadRegularFileInto(path, PngLayout::kMaxLength, [&read](std::size_t size) {
            read.size = size;
            read.data = ReadBuffer(size, read.owned);
            return read.data;
        });
    if (!identity) {
        return std::nullopt;
    }
    read.identity = *identity;
    return read;
}

// Embeds the layout with data from make(png), or gives nullptr as EmbedPngPassThrough does.
template <typename MakeData>
HPDF_Image EmbedParsed(HPDF_Doc doc, std::string_view fileBytes, MakeData make) {
    const std::optional<PngLayout> png = ParsePngLayout(fileBytes);
    if (!png) {
        return nullptr;
    }
    HPDF_Image image = EmbedLayout(doc, *png, make(*png));
    if (!image) {
        // The internal calls only record their error (a failed allocation); the library's
        // own functions report it through the error callback on their way out, and so do we.
        HPDF_CheckError(&doc->error);
    }
    return image;
}

} // namespace

HPDF_Image EmbedPngPassThrough(HPDF_Doc doc, std::string_view fileBytes) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    return EmbedParsed(doc, fileBytes,
                       [doc](const PngLayout& png) { return NewDataStream(doc->mmgr, png); });
}

HPDF_Image LoadPngPassThrough(HPDF_Doc doc, const std::string& path) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    const std::optional<FileBytes> file = ReadFileBytes(path);
    if (!file) {
        return nullptr;
    }
    return EmbedParsed(doc, file->View(), [&](const PngLayout& png) {
        return NewFileDataStream(doc, png, file->View(), path, file->identity);
    });
}

} // namespace quorvane
