#include "images/PassThroughImage.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <cinttypes>
#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvane {
namespace {

// PDF's PNG predictor: each row starts with its own PNG filter type byte.
constexpr int kPngPredictor = 15;
// The object number in an object header's identifier; the bits above it are the library's flags.
constexpr HPDF_UINT32 kObjectNumberMask = 0x00FFFFFF;
// Room for the longest run of entries written at once: names, and numbers of at most ten digits.
constexpr std::size_t kEntriesBytes = 256;

// What the library's dictionary entries would hold, kept compact, and the data.
struct PassThroughImage {
    HPDF_Doc doc;
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t colorType;
    std::string palette; // the PLTE chunk's bytes, palette images only
    std::variant<PngFileData, std::string> data;
    HPDF_Number length = nullptr; // the indirect /Length object; nullptr: none could be made
    HPDF_Stream output = nullptr; // the stream being saved into, between the two write hooks
};

PassThroughImage& ImageOf(HPDF_Dict dict) {
    return *static_cast<PassThroughImage*>(dict->attr);
}

HPDF_STATUS WriteText(HPDF_Stream stream, const char* text, int size) {
    if (size < 0 || static_cast<std::size_t>(size) >= kEntriesBytes) {
        return HPDF_SetError(stream->error, HPDF_INVALID_PARAMETER, 0);
    }
    return HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(text),
                             static_cast<HPDF_UINT>(size));
}

// [/Indexed /DeviceRGB highest-index <palette>], made with the library's objects so that it is
// written exactly as the library writes arrays and binary strings; nullptr when out of memory.
HPDF_Array NewIndexedColorSpace(HPDF_MMgr mmgr, const std::string& palette) {
    HPDF_Array indexed = HPDF_Array_New(mmgr);
    if (!indexed) {
        return nullptr;
    }
    const auto highestIndex =
        static_cast<HPDF_INT32>(palette.size() / PngLayout::kPaletteEntryBytes) - 1;
    // HPDF_Binary_New copies the bytes; it only lacks the const. HPDF_Array_Add owns what it
    // is given even when it fails, so the lookup table is made right before it is added.
    auto* paletteBytes = reinterpret_cast<HPDF_BYTE*>(const_cast<char*>(palette.data()));
    if (HPDF_Array_AddName(indexed, "Indexed") != HPDF_OK ||
        HPDF_Array_AddName(indexed, "DeviceRGB") != HPDF_OK ||
        HPDF_Array_AddNumber(indexed, highestIndex) != HPDF_OK ||
        HPDF_Array_Add(indexed, HPDF_Binary_New(mmgr, paletteBytes,
                                                static_cast<HPDF_UINT>(palette.size()))) !=
            HPDF_OK) {
        HPDF_Array_Free(indexed);
        return nullptr;
    }
    return indexed;
}

HPDF_STATUS WriteColorSpace(const PassThroughImage& image, HPDF_Stream stream) {
    if (image.colorType != PngLayout::kPalette) {
        return HPDF_Stream_WriteStr(stream, image.colorType == PngLayout::kRgb
                                                ? "/ColorSpace /DeviceRGB\012"
                                                : "/ColorSpace /DeviceGray\012");
    }
    HPDF_Array indexed = NewIndexedColorSpace(image.doc->mmgr, image.palette);
    if (!indexed) {
        return HPDF_Error_GetCode(stream->error);
    }
    HPDF_STATUS status = HPDF_Stream_WriteStr(stream, "/ColorSpace ");
    if (status == HPDF_OK) {
        status = HPDF_Obj_WriteValue(indexed, stream, nullptr);
    }
    if (status == HPDF_OK) {
        status = HPDF_Stream_WriteStr(stream, "\012");
    }
    HPDF_Array_Free(indexed);
    return status;
}

// The dictionary's write hook, called after its (absent) entries and before its closing ">>":
// every entry, in the order and form the library writes a stream dictionary with these entries
// added in this order, the filter last.
HPDF_STATUS WriteEntries(HPDF_Dict dict, HPDF_Stream stream) {
    PassThroughImage& image = ImageOf(dict);
    if (image.doc->encrypt_on) {
        // The data goes around the library's streams, and so around its encryption.
        return HPDF_SetError(stream->error, HPDF_INVALID_OPERATION, 0);
    }
    image.output = stream;
    char text[kEntriesBytes];
    int size = image.length
                   ? std::snprintf(text, sizeof text, "/Length %" PRIu32 " %u R\012",
                                   image.length->header.obj_id & kObjectNumberMask,
                                   unsigned{image.length->header.gen_no})
                   : std::snprintf(text, sizeof text, "/Length 0\012");
    if (const HPDF_STATUS status = WriteText(stream, text, size); status != HPDF_OK) {
        return status;
    }
    size = std::snprintf(text, sizeof text,
                         "/Type /XObject\012/Subtype /Image\012/Width %" PRIu32
                         "\012/Height %" PRIu32 "\012/BitsPerComponent %u\012",
                         image.width, image.height, unsigned{PngLayout::kBitDepth});
    if (const HPDF_STATUS status = WriteText(stream, text, size); status != HPDF_OK) {
        return status;
    }
    if (const HPDF_STATUS status = WriteColorSpace(image, stream); status != HPDF_OK) {
        return status;
    }
    const auto channels = static_cast<unsigned>(PngLayout::ChannelsOf(image.colorType));
    size = std::snprintf(text, sizeof text,
                         "/DecodeParms <<\012/Predictor %d\012/Colors %u\012/BitsPerComponent "
                         "%u\012/Columns %" PRIu32 "\012>>\012/Filter /FlateDecode\012",
                         kPngPredictor, channels, unsigned{PngLayout::kBitDepth}, image.width);
    return WriteText(stream, text, size);
}

HPDF_STATUS WriteBytes(HPDF_Stream out, const std::string& bytes) {
    return bytes.empty() ? HPDF_OK
                         : HPDF_Stream_Write(out, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                             static_cast<HPDF_UINT>(bytes.size()));
}

// The dictionary's after-write hook, called right after its closing ">>": the stream, as the
// library writes a stream with no filter of its own, its length set as the library sets it.
HPDF_STATUS WriteData(HPDF_Dict dict) {
    PassThroughImage& image = ImageOf(dict);
    HPDF_Stream out = std::exchange(image.output, nullptr);
    if (!out) {
        return HPDF_SetError(&image.doc->error, HPDF_INVALID_OPERATION, 0);
    }
    if (const HPDF_STATUS status = HPDF_Stream_WriteStr(out, "\012stream\015\012");
        status != HPDF_OK) {
        return status;
    }
    if (image.length) {
        const HPDF_UINT32 start = out->size;
        HPDF_STATUS status = HPDF_OK;
        try {
            status = std::visit(
                [&](const auto& data) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(data)>, std::string>) {
                        return WriteBytes(out, data);
                    } else {
                        return data.WriteTo(image.doc, out);
                    }
                },
                image.data);
        } catch (const std::bad_alloc&) {
            // Nothing may be thrown through the library's frames.
            status = HPDF_SetError(&image.doc->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
        }
        if (status != HPDF_OK) {
            return status;
        }
        HPDF_Number_SetValue(image.length, static_cast<HPDF_INT32>(out->size - start));
    }
    return HPDF_Stream_WriteStr(out, "\012endstream");
}

void FreeImage(HPDF_Dict dict) {
    delete &ImageOf(dict);
}

bool IsPassThroughImage(HPDF_Image image) {
    return image != nullptr && image->free_fn == &FreeImage;
}

// Adds the image made by make() to doc.
template <typename Make> HPDF_Image AddImage(HPDF_Doc doc, Make make) {
    PassThroughImage* image = nullptr;
    try {
        image = make();
    } catch (const std::bad_alloc&) {
        HPDF_SetError(&doc->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
        return nullptr;
    }
    HPDF_Dict dict = HPDF_Dict_New(doc->mmgr);
    if (!dict) {
        delete image;
        return nullptr;
    }
    dict->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    dict->attr = image;
    dict->free_fn = &FreeImage;
    dict->write_fn = &WriteEntries;
    dict->after_write_fn = &WriteData;
    if (HPDF_Xref_Add(doc->xref, dict) != HPDF_OK) {
        return nullptr; // the dictionary and the image went with it
    }
    HPDF_Number length = HPDF_Number_New(doc->mmgr, 0);
    if (!length || HPDF_Xref_Add(doc->xref, length) != HPDF_OK) {
        // The dictionary belongs to the document now; with no length object it is written as
        // an empty image, which no page uses.
        return nullptr;
    }
    image->length = length;
    return dict;
}

template <typename Data> HPDF_Image NewImage(HPDF_Doc doc, const PngLayout& png, Data&& data) {
    return AddImage(doc, [&] {
        return new PassThroughImage{doc,
                                    png.width,
                                    png.height,
                                    png.colorType,
                                    std::string(png.palette),
                                    std::forward<Data>(data)};
    });
}

} // namespace

HPDF_Image NewPassThroughImage(HPDF_Doc doc, const PngLayout& png, PngFileData data) {
    return NewImage(doc, png, std::move(data));
}

HPDF_Image NewPassThroughImage(HPDF_Doc doc, const PngLayout& png, std::string data) {
    return NewImage(doc, png, std::move(data));
}

const FileIdentity* PassThroughImageFile(HPDF_Image image) {
    if (!IsPassThroughImage(image)) {
        return nullptr;
    }
    const auto* file = std::get_if<PngFileData>(&ImageOf(image).data);
    return file ? &file->Identity() : nullptr;
}

std::vector<const PngFileData*> PassThroughFileData(HPDF_Doc doc) {
    std::vector<const PngFileData*> files;
    for (HPDF_Xref xref = doc->xref; xref != nullptr; xref = xref->prev) {
        if (xref->prev != nullptr) {
            return {}; // a document saved in parts, which this program never makes
        }
        for (HPDF_UINT i = 0; i < xref->entries->count; ++i) {
            const auto* entry = static_cast<HPDF_XrefEntry>(HPDF_List_ItemAt(xref->entries, i));
            const auto* header = static_cast<const HPDF_Obj_Header*>(entry->obj);
            if (header == nullptr || (header->obj_class & HPDF_OCLASS_ANY) != HPDF_OCLASS_DICT) {
                continue;
            }
            auto* dict = static_cast<HPDF_Dict>(entry->obj);
            if (!IsPassThroughImage(dict) || ImageOf(dict).length == nullptr) {
                continue; // an image without its length object is written without data
            }
            if (const auto* file = std::get_if<PngFileData>(&ImageOf(dict).data)) {
                files.push_back(file);
            }
        }
    }
    return files;
}

HPDF_Image CopyPassThroughImage(HPDF_Doc doc, HPDF_Image image) {
    const PassThroughImage& original = ImageOf(image);
    return AddImage(doc, [&] {
        return new PassThroughImage{
            doc, original.width, original.height, original.colorType, original.palette,
            original.data};
    });
}

} // namespace quorvane
