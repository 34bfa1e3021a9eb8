#include "paper/PngPassThrough.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t kChunkLengthBytes = 4;
constexpr std::size_t kChunkTypeBytes = 4;
constexpr std::size_t kChunkHeaderBytes = kChunkLengthBytes + kChunkTypeBytes;
constexpr std::size_t kChunkCrcBytes = 4;
constexpr std::uint32_t kIhdrLength = 13;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF; // PNG's own limit on lengths
constexpr std::uint8_t kTakenBitDepth = 8;
constexpr std::size_t kPaletteEntryBytes = 3;
constexpr std::size_t kMaxPaletteEntries = 256;

// libpng's default limits (pnglibconf.h): a file beyond them is refused by the library's loader,
// so it must not be taken here either.
constexpr std::uint32_t kMaxDimension = 1000000;         // PNG_USER_WIDTH_MAX, _HEIGHT_MAX
constexpr std::uint64_t kMaxChunkLengthLibpng = 8000000; // PNG_USER_CHUNK_MALLOC_MAX
constexpr std::uint64_t kLibpngIdatRowFactorCap = 32566; // png_check_chunk_length
constexpr std::uint64_t kLibpngIdatZlibOverhead = 6;     // png_check_chunk_length
constexpr std::uint64_t kLibpngIdatOverheadPerBlock = 5; // png_check_chunk_length

// Decoded rows (filter bytes included) a viewer would have to hold: 4 GiB is far beyond any
// scanned page and keeps a crafted header from asking for absurd amounts.
constexpr std::uint64_t kMaxRawImageBytes = std::uint64_t{1} << 32;
// Deflate's best case codes 258 bytes in 2 bits: less compressed data than raw / 1032 cannot
// hold the image, and libpng would stop with "Not enough image data".
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// zlib stream header (RFC 1950): method 8 (deflate), window at most 32 KiB, no preset dictionary.
constexpr std::uint8_t kZlibMethodMask = 0x0F;
constexpr std::uint8_t kZlibMethodDeflate = 8;
constexpr std::uint8_t kZlibMaxWindowInfo = 7;
constexpr std::uint8_t kZlibPresetDictionaryFlag = 0x20;
constexpr unsigned kZlibHeaderCheckDivisor = 31;

// PDF's PNG predictor: each row starts with its own PNG filter type byte.
constexpr int kPngPredictor = 15;

enum ColorType : std::uint8_t { kGray = 0, kRgb = 2, kPalette = 3 };

constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return std::uint32_t{static_cast<std::uint8_t>(name[0])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(name[1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(name[2])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(name[3])};
}
constexpr std::uint32_t kIhdr = ChunkType("IHDR");
constexpr std::uint32_t kPlte = ChunkType("PLTE");
constexpr std::uint32_t kIdat = ChunkType("IDAT");
constexpr std::uint32_t kIend = ChunkType("IEND");
constexpr std::uint32_t kTrns = ChunkType("tRNS");
// Bit 5 of the first type byte: set for ancillary (lower-case) chunks.
constexpr std::uint32_t kAncillaryBit = std::uint32_t{0x20} << 24;

std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])};
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

bool IsAsciiLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What the embedding needs, as views into the file's bytes.
struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colorType = kGray;
    std::string_view palette;
    std::vector<std::string_view> idat; // the IDAT chunks' data, in file order
    std::uint64_t idatSize = 0;
};

struct Chunk {
    std::uint32_t type = 0;
    std::string_view data;
};

// Walks the chunks after the signature; every chunk is checked for length and CRC before
// its data is handed out.
class ChunkReader {
public:
    explicit ChunkReader(std::string_view fileBytes)
        : bytes(fileBytes), position(kPngSignature.size()) {}

    // False at a chunk that runs past the end, has a bad length, type name or CRC.
    bool Next(Chunk& chunk) {
        if (bytes.size() - position < kChunkHeaderBytes + kChunkCrcBytes) {
            return false;
        }
        const std::uint32_t length = ReadBigEndian32(bytes, position);
        if (length > kMaxChunkLength ||
            bytes.size() - position - kChunkHeaderBytes - kChunkCrcBytes < length) {
            return false;
        }
        const std::string_view typeAndData =
            bytes.substr(position + kChunkLengthBytes, kChunkTypeBytes + length);
        for (std::size_t i = 0; i < kChunkTypeBytes; ++i) {
            if (!IsAsciiLetter(ByteAt(typeAndData, i))) {
                return false; // libpng stops at such a name: "invalid chunk type"
            }
        }
        const std::size_t crcAt = position + kChunkHeaderBytes + length;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                static_cast<uInt>(typeAndData.size()));
        if (crc != ReadBigEndian32(bytes, crcAt)) {
            return false;
        }
        chunk.type = ReadBigEndian32(typeAndData, 0);
        chunk.data = typeAndData.substr(kChunkTypeBytes);
        position = crcAt + kChunkCrcBytes;
        return true;
    }

private:
    std::string_view bytes;
    std::size_t position;
};

std::uint64_t ChannelsOf(std::uint8_t colorType) {
    return colorType == kRgb ? 3 : 1;
}

// Raw bytes of the decoded image: one filter type byte and width samples per row.
std::uint64_t RowBytes(const PngLayout& png) {
    return 1 + std::uint64_t{png.width} * ChannelsOf(png.colorType);
}

bool ReadHeader(std::string_view data, PngLayout& png) {
    if (data.size() != kIhdrLength) {
        return false;
    }
    png.width = ReadBigEndian32(data, 0);
    png.height = ReadBigEndian32(data, 4);
    const std::uint8_t bitDepth = ByteAt(data, 8);
    png.colorType = ByteAt(data, 9);
    const std::uint8_t compression = ByteAt(data, 10);
    const std::uint8_t filter = ByteAt(data, 11);
    const std::uint8_t interlace = ByteAt(data, 12);
    if (png.width == 0 || png.height == 0 || png.width > kMaxDimension ||
        png.height > kMaxDimension) {
        return false;
    }
    if (bitDepth != kTakenBitDepth || compression != 0 || filter != 0 || interlace != 0) {
        return false;
    }
    if (png.colorType != kGray && png.colorType != kRgb && png.colorType != kPalette) {
        return false;
    }
    return RowBytes(png) * png.height <= kMaxRawImageBytes;
}

// The largest IDAT chunk libpng accepts for this image (png_check_chunk_length).
std::uint64_t LibpngIdatChunkLimit(const PngLayout& png) {
    const std::uint64_t rowFactor = RowBytes(png);
    std::uint64_t limit = std::min<std::uint64_t>(rowFactor * png.height, kMaxChunkLength);
    limit +=
        kLibpngIdatZlibOverhead +
        kLibpngIdatOverheadPerBlock * (limit / std::min(rowFactor, kLibpngIdatRowFactorCap) + 1);
    limit = std::min<std::uint64_t>(limit, kMaxChunkLength);
    return std::max(limit, kMaxChunkLengthLibpng);
}

bool ReadPalette(std::string_view data, PngLayout& png) {
    if (data.empty() || data.size() % kPaletteEntryBytes != 0 ||
        data.size() > kMaxPaletteEntries * kPaletteEntryBytes) {
        return false;
    }
    if (png.colorType == kPalette) {
        png.palette = data;
    } // an RGB image's PLTE only suggests colours for other displays
    return true;
}

bool HasDeflateHeader(const PngLayout& png) {
    std::array<std::uint8_t, 2> header{};
    std::size_t found = 0;
    for (std::string_view piece : png.idat) {
        for (std::size_t i = 0; i < piece.size() && found < header.size(); ++i) {
            header[found++] = ByteAt(piece, i);
        }
    }
    if (found < header.size()) {
        return false;
    }
    const std::uint8_t cmf = header[0];
    const std::uint8_t flg = header[1];
    return (cmf & kZlibMethodMask) == kZlibMethodDeflate && (cmf >> 4) <= kZlibMaxWindowInfo &&
           (flg & kZlibPresetDictionaryFlag) == 0 &&
           ((unsigned{cmf} << 8) | flg) % kZlibHeaderCheckDivisor == 0;
}

// libpng's reading state for LibpngReadsHeaderQuietly: plain data, as libpng leaves its
// errors by longjmp.
struct LibpngInput {
    const png_byte* bytes;
    std::size_t size;
    std::size_t position;
    bool warned;
};

void ReadLibpngInput(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<LibpngInput*>(png_get_io_ptr(png));
    if (input->size - input->position < length) {
        png_error(png, "read past the end");
    }
    std::memcpy(out, input->bytes + input->position, length);
    input->position += length;
}

void StopAtLibpngError(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

void RecordLibpngWarning(png_structp png, png_const_charp /*message*/) {
    static_cast<LibpngInput*>(png_get_error_ptr(png))->warned = true;
}

// The library's loader reads the chunks before the image data with png_read_info and
// png_read_update_info, and fails on any warning libpng gives there (an ancillary chunk libpng
// finds wrong, say). The same calls here, so that such a file is left to that loader.
bool LibpngReadsHeaderQuietly(std::string_view fileBytes) {
    LibpngInput input{reinterpret_cast<const png_byte*>(fileBytes.data()), fileBytes.size(),
                      kPngSignature.size(), false};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, StopAtLibpngError,
                                             RecordLibpngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_sig_bytes(png, static_cast<int>(kPngSignature.size()));
    png_set_read_fn(png, &input, ReadLibpngInput);
    png_read_info(png, info);
    png_read_update_info(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return !input.warned;
}

// Chunk order: IHDR first; PLTE at most once, before IDAT; the IDAT chunks in one run; IEND
// last. Ancillary chunks are skipped; tRNS and unknown critical chunks are not taken.
std::optional<PngLayout> ParseLayout(std::string_view fileBytes) {
    if (fileBytes.size() < kPngSignature.size() ||
        fileBytes.substr(0, kPngSignature.size()) != kPngSignature) {
        return std::nullopt;
    }
    ChunkReader reader(fileBytes);
    Chunk chunk;
    if (!reader.Next(chunk) || chunk.type != kIhdr) {
        return std::nullopt;
    }
    PngLayout png;
    if (!ReadHeader(chunk.data, png)) {
        return std::nullopt;
    }
    const std::uint64_t idatChunkLimit = LibpngIdatChunkLimit(png);
    bool plteSeen = false;
    bool idatEnded = false;
    for (;;) {
        if (!reader.Next(chunk)) {
            return std::nullopt;
        }
        if (chunk.type == kIdat) {
            if (idatEnded || (png.colorType == kPalette && png.palette.empty()) ||
                chunk.data.size() > idatChunkLimit) {
                return std::nullopt;
            }
            png.idat.push_back(chunk.data);
            png.idatSize += chunk.data.size();
            continue;
        }
        if (!png.idat.empty()) {
            idatEnded = true;
        }
        if (chunk.data.size() > kMaxChunkLengthLibpng) {
            return std::nullopt;
        }
        if (chunk.type == kIend) {
            if (!chunk.data.empty()) {
                return std::nullopt;
            }
            break;
        }
        if (chunk.type == kPlte) {
            if (plteSeen || idatEnded || !png.idat.empty() || png.colorType == kGray ||
                !ReadPalette(chunk.data, png)) {
                return std::nullopt;
            }
            plteSeen = true;
            continue;
        }
        if (chunk.type == kTrns || (chunk.type & kAncillaryBit) == 0) {
            return std::nullopt; // transparency, or a second IHDR or unknown critical chunk
        }
    }
    if (png.idat.empty() || png.idatSize > kMaxChunkLength || !HasDeflateHeader(png)) {
        return std::nullopt;
    }
    if (png.idatSize * kMaxDeflateRatio < RowBytes(png) * png.height ||
        !LibpngReadsHeaderQuietly(fileBytes)) {
        return std::nullopt;
    }
    return png;
}

// Dict write hook of a pass-through image. Its stream filter stays HPDF_STREAM_FILTER_NONE,
// so the library copies the data unchanged (any other filter value would deflate it again)
// and drops a /Filter entry of the dictionary; the filter the data already has is written here.
HPDF_STATUS WriteFlateFilter(HPDF_Dict /*image*/, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

// The colour space entry, a direct object not yet owned by any dictionary; nullptr for an
// allocation failure.
void* NewColorSpace(HPDF_MMgr mmgr, const PngLayout& png) {
    if (png.colorType != kPalette) {
        return HPDF_Name_New(mmgr, png.colorType == kRgb ? "DeviceRGB" : "DeviceGray");
    }
    HPDF_Array indexed = HPDF_Array_New(mmgr);
    if (!indexed) {
        return nullptr;
    }
    const auto highestIndex = static_cast<HPDF_INT32>(png.palette.size() / kPaletteEntryBytes) - 1;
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
        HPDF_Dict_AddNumber(parms, "Colors", static_cast<HPDF_INT32>(ChannelsOf(png.colorType))) !=
            HPDF_OK ||
        HPDF_Dict_AddNumber(parms, "BitsPerComponent", kTakenBitDepth) != HPDF_OK ||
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
        HPDF_Dict_AddNumber(image, "BitsPerComponent", kTakenBitDepth) == HPDF_OK &&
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

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file, or nullopt when it cannot be read or is too large for a PDF stream.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const long size = std::ftell(file.get());
    if (size < 0 || static_cast<unsigned long>(size) > kMaxChunkLength ||
        std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<PngImageData> ParsePngForPassThrough(std::string_view fileBytes) {
    const std::optional<PngLayout> png = ParseLayout(fileBytes);
    if (!png) {
        return std::nullopt;
    }
    PngImageData image;
    image.width = png->width;
    image.height = png->height;
    image.bitDepth = kTakenBitDepth;
    image.colorType = png->colorType;
    image.palette = png->palette;
    image.idat.reserve(static_cast<std::size_t>(png->idatSize));
    for (std::string_view piece : png->idat) {
        image.idat.append(piece);
    }
    return image;
}

HPDF_Image EmbedPngPassThrough(HPDF_Doc doc, std::string_view fileBytes) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    const std::optional<PngLayout> png = ParseLayout(fileBytes);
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
