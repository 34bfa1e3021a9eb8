// The pass-through loader's parser: walks and validates a PNG file's chunks and finds what it
// takes, without touching a PDF document.

#include "images/PngChunks.h"

#include "images/PngPassThrough.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

namespace quorvane {
namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t kChunkLengthBytes = 4;
constexpr std::size_t kChunkTypeBytes = 4;
constexpr std::size_t kChunkHeaderBytes = kChunkLengthBytes + kChunkTypeBytes;
constexpr std::size_t kChunkCrcBytes = 4;
constexpr std::uint32_t kIhdrLength = 13;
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

struct Chunk {
    std::uint32_t type = 0;
    std::string_view data;
};

// Walks the chunks after the signature; every chunk is checked for length (and CRC, unless
// the file was verified) before its data is handed out.
class ChunkReader {
public:
    ChunkReader(std::string_view fileBytes, PngTrust trust)
        : bytes(fileBytes), position(kPngSignature.size()), checkCrc(trust != PngTrust::Verified) {}

    // False at a chunk that runs past the end, has a bad length, type name or CRC.
    bool Next(Chunk& chunk) {
        if (bytes.size() - position < kChunkHeaderBytes + kChunkCrcBytes) {
            return false;
        }
        const std::uint32_t length = ReadBigEndian32(bytes, position);
        if (length > PngLayout::kMaxLength ||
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
        if (checkCrc && crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()),
                              static_cast<uInt>(typeAndData.size())) !=
                            ReadBigEndian32(bytes, crcAt)) {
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
    bool checkCrc;
};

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
    if (bitDepth != PngLayout::kBitDepth || compression != 0 || filter != 0 || interlace != 0) {
        return false;
    }
    if (png.colorType != PngLayout::kGray && png.colorType != PngLayout::kRgb &&
        png.colorType != PngLayout::kPalette) {
        return false;
    }
    return png.RowBytes() * png.height <= kMaxRawImageBytes;
}

// The largest IDAT chunk libpng accepts for this image (png_check_chunk_length).
std::uint64_t LibpngIdatChunkLimit(const PngLayout& png) {
    const std::uint64_t rowFactor = png.RowBytes();
    std::uint64_t limit = std::min<std::uint64_t>(rowFactor * png.height, PngLayout::kMaxLength);
    limit +=
        kLibpngIdatZlibOverhead +
        kLibpngIdatOverheadPerBlock * (limit / std::min(rowFactor, kLibpngIdatRowFactorCap) + 1);
    limit = std::min<std::uint64_t>(limit, PngLayout::kMaxLength);
    return std::max(limit, kMaxChunkLengthLibpng);
}

bool ReadPalette(std::string_view data, PngLayout& png) {
    if (data.empty() || data.size() % PngLayout::kPaletteEntryBytes != 0 ||
        data.size() > kMaxPaletteEntries * PngLayout::kPaletteEntryBytes) {
        return false;
    }
    if (png.colorType == PngLayout::kPalette) {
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

} // namespace

// Chunk order: IHDR first; PLTE at most once, before IDAT; the IDAT chunks in one run; IEND
// last. Ancillary chunks are skipped; tRNS and unknown critical chunks are not taken.
std::optional<PngLayout> ParsePngLayout(std::string_view fileBytes, PngTrust trust) {
    if (fileBytes.size() < kPngSignature.size() ||
        fileBytes.substr(0, kPngSignature.size()) != kPngSignature) {
        return std::nullopt;
    }
    ChunkReader reader(fileBytes, trust);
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
            if (idatEnded || (png.colorType == PngLayout::kPalette && png.palette.empty()) ||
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
            if (plteSeen || idatEnded || !png.idat.empty() || png.colorType == PngLayout::kGray ||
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
    if (png.idat.empty() || png.idatSize > PngLayout::kMaxLength || !HasDeflateHeader(png)) {
        return std::nullopt;
    }
    if (png.idatSize * kMaxDeflateRatio < png.RowBytes() * png.height ||
        (trust != PngTrust::Verified && !LibpngReadsHeaderQuietly(fileBytes))) {
        return std::nullopt;
    }
    return png;
}

std::optional<PngImageData> ParsePngForPassThrough(std::string_view fileBytes) {
    const std::optional<PngLayout> png = ParsePngLayout(fileBytes);
    if (!png) {
        return std::nullopt;
    }
    PngImageData image;
    image.width = png->width;
    image.height = png->height;
    image.bitDepth = PngLayout::kBitDepth;
    image.colorType = png->colorType;
    image.palette = png->palette;
    image.idat.reserve(static_cast<std::size_t>(png->idatSize));
    for (std::string_view piece : png->idat) {
        image.idat.append(piece);
    }
    return image;
}

} // namespace quorvane
