// Feeds arbitrary bytes to the PNG pass-through parser and to the decoder, twice each: as they
// are, and with every complete chunk's CRC made correct, so that the fuzzer reaches the checks
// behind the CRCs. Every file taken or decoded is embedded into a fresh document, drawn and
// saved to memory: it must embed without any library error. A taken file's image data is
// verified too, whole with libdeflate and streamed through zlib, and the two must agree.
#include "images/PngChunks.h"
#include "images/PngDataCheck.h"
#include "images/PngDecoder.h"
#include "images/PngPassThrough.h"
#include "images/RawImageEmbedding.h"

#include <hpdf.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace quorvane;

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kTypeBytes = 4;
constexpr std::size_t kCrcBytes = 4;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void TrapOnLibraryError(HPDF_STATUS /*errorNo*/, HPDF_STATUS /*detailNo*/, void* /*userData*/) {
    __builtin_trap();
}

std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])};
}

// Rewrites the CRC of every chunk that lies whole inside the bytes.
std::string WithCorrectCrcs(std::string_view bytes) {
    std::string fixed(bytes);
    std::size_t at = kSignatureBytes;
    while (fixed.size() >= at + kLengthBytes + kTypeBytes + kCrcBytes) {
        const std::uint32_t length = ReadBigEndian32(fixed, at);
        if (fixed.size() - at - kLengthBytes - kTypeBytes - kCrcBytes < length) {
            break;
        }
        const std::size_t crcAt = at + kLengthBytes + kTypeBytes + length;
        const uLong crc =
            crc32(0L, reinterpret_cast<const Bytef*>(fixed.data() + at + kLengthBytes),
                  static_cast<uInt>(kTypeBytes + length));
        for (std::size_t i = 0; i < kCrcBytes; ++i) {
            fixed[crcAt + i] = static_cast<char>(crc >> (8 * (kCrcBytes - 1 - i)));
        }
        at = crcAt + kCrcBytes;
    }
    return fixed;
}

void CheckTaken(const PngImageData& png) {
    Check(png.width > 0 && png.height > 0);
    Check(png.bitDepth == 8);
    Check(png.colorType == 0 || png.colorType == 2 || png.colorType == 3);
    Check(png.palette.size() % 3 == 0 && png.palette.size() <= 256 * 3);
    Check(png.palette.empty() == (png.colorType != 3));
    Check(png.idat.size() >= 2);
}

// Both ways of inflating give the same verdict.
void Verify(std::string_view bytes) {
    static PngDataCheck whole;
    static PngDataCheck streaming(0);
    const std::optional<PngLayout> layout = ParsePngLayout(bytes);
    Check(layout.has_value());
    Check(whole.Sound(*layout) == streaming.Sound(*layout));
}

void ParseAndEmbed(std::string_view bytes) {
    const std::optional<PngImageData> png = ParsePngForPassThrough(bytes);
    if (!png) {
        return;
    }
    CheckTaken(*png);
    Verify(bytes);
    HPDF_Doc doc = HPDF_New(TrapOnLibraryError, nullptr);
    Check(doc != nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Image image = EmbedPngPassThrough(doc, bytes);
    Check(image != nullptr);
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_DrawImage(page, image, 0, 0, 100, 100);
    Check(HPDF_SaveToStream(doc) == HPDF_OK);
    // The image's entries are written at the save: read them back from the saved bytes.
    HPDF_UINT32 size = HPDF_GetStreamSize(doc);
    Check(size > png->idat.size());
    std::string pdf(size, '\0');
    Check(HPDF_ResetStream(doc) == HPDF_OK);
    const HPDF_STATUS read =
        HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(pdf.data()), &size);
    Check((read == HPDF_OK || read == HPDF_STREAM_EOF) && size == pdf.size());
    Check(pdf.find("/Width " + std::to_string(png->width) + "\n/Height " +
                   std::to_string(png->height) + "\n") != std::string::npos);
    Check(pdf.find("stream\r\n" + png->idat + "\nendstream") != std::string::npos);
    HPDF_Free(doc);
}

void CheckDecoded(const DecodedPng& png) {
    const std::size_t pixels = std::size_t{png.width} * png.height;
    Check(pixels > 0);
    Check(png.samples.size() == pixels * png.Channels());
    Check(png.alpha.empty() || png.alpha.size() == pixels);
    Check(png.samples.size() + png.alpha.size() <= kMaxDecodedPngBytes);
}

void DecodeAndEmbed(std::string_view bytes) {
    const PngDecodeResult decoded = DecodePngBytes(bytes);
    if (decoded.status != PngDecodeStatus::Decoded) {
        Check(decoded.image.samples.empty() && decoded.image.alpha.empty());
        return;
    }
    CheckDecoded(decoded.image);
    HPDF_Doc doc = HPDF_New(TrapOnLibraryError, nullptr);
    Check(doc != nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Image image = EmbedDecodedPng(doc, decoded.image);
    Check(image != nullptr);
    Check(HPDF_Image_GetWidth(image) == decoded.image.width &&
          HPDF_Image_GetHeight(image) == decoded.image.height);
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_DrawImage(page, image, 0, 0, 100, 100);
    Check(HPDF_SaveToStream(doc) == HPDF_OK);
    HPDF_Free(doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fixed = WithCorrectCrcs(bytes);
    ParseAndEmbed(bytes);
    ParseAndEmbed(fixed);
    DecodeAndEmbed(bytes);
    DecodeAndEmbed(fixed);
    return 0;
}
