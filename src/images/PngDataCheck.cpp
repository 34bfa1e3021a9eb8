#include "images/PngDataCheck.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvane {
namespace {

// PNG's adaptive filter types: None, Sub, Up, Average, Paeth.
constexpr unsigned char kMaxFilterType = 4;
// The streaming check's output window, in bytes.
constexpr std::size_t kStreamWindowBytes = std::size_t{256} << 10;

// Grows a buffer to at least size bytes; a buffer never shrinks, so that a run of images of
// one size allocates (and clears) it once.
unsigned char* AtLeast(std::vector<unsigned char>& buffer, std::uint64_t size) {
    if (buffer.size() < size) {
        buffer.resize(static_cast<std::size_t>(size));
    }
    return buffer.data();
}

// The zlib stream of no bytes at all.
constexpr unsigned char kEmptyZlibStream[] = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};

// Ends a zlib inflate stream however the check leaves.
struct InflateEnd {
    z_stream& stream;
    ~InflateEnd() { inflateEnd(&stream); }
};

} // namespace

void PngDataCheck::DecompressorDeleter::operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
}

PngDataCheck::PngDataCheck(std::uint64_t wholeBufferLimit)
    : wholeBufferLimit(wholeBufferLimit), decompressor(libdeflate_alloc_decompressor()) {
    if (!decompressor) {
        throw std::bad_alloc();
    }
    // libdeflate picks its routines for this processor on first use and stores them in shared
    // pointers: a first use here, in a thread that made the checker before starting others,
    // keeps those stores from racing with another thread's first use.
    unsigned char none = 0;
    libdeflate_zlib_decompress(decompressor.get(), kEmptyZlibStream, sizeof kEmptyZlibStream, &none,
                               0, nullptr);
}

PngDataCheck::~PngDataCheck() = default;

bool PngDataCheck::Sound(const PngLayout& png) {
    const std::uint64_t decodedSize = png.RowBytes() * png.height;
    if (decodedSize <= wholeBufferLimit && png.idatSize <= wholeBufferLimit) {
        return InflateWhole(png);
    }
    return InflateStreaming(png);
}

bool PngDataCheck::InflateWhole(const PngLayout& png) {
    const std::uint64_t rowBytes = png.RowBytes();
    const std::uint64_t decodedSize = rowBytes * png.height;
    // libdeflate takes its input in one piece.
    const void* input = nullptr;
    if (png.idat.size() == 1) {
        input = png.idat.front().data();
    } else {
        unsigned char* at = AtLeast(joined, png.idatSize);
        input = at;
        for (std::string_view piece : png.idat) {
            std::memcpy(at, piece.data(), piece.size());
            at += piece.size();
        }
    }
    unsigned char* out = AtLeast(decoded, decodedSize);
    std::size_t inputUsed = 0;
    // With no count of bytes written asked for, anything but exactly decodedSize bytes fails:
    // fewer is LIBDEFLATE_SHORT_OUTPUT, more LIBDEFLATE_INSUFFICIENT_SPACE.
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor.get(), input, static_cast<std::size_t>(png.idatSize), out,
        static_cast<std::size_t>(decodedSize), &inputUsed, nullptr);
    if (result != LIBDEFLATE_SUCCESS || inputUsed != png.idatSize) {
        return false;
    }
    for (std::uint64_t rowStart = 0; rowStart < decodedSize; rowStart += rowBytes) {
        if (out[rowStart] > kMaxFilterType) {
            return false;
        }
    }
    return true;
}

bool PngDataCheck::InflateStreaming(const PngLayout& png) {
    const std::uint64_t rowBytes = png.RowBytes();
    const std::uint64_t decodedSize = rowBytes * png.height;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw std::bad_alloc(); // zlib's only failure here is Z_MEM_ERROR
    }
    const InflateEnd end{stream};
    unsigned char* window = AtLeast(decoded, kStreamWindowBytes);
    std::size_t nextPiece = 0;
    std::uint64_t produced = 0;
    std::uint64_t nextRowStart = 0;
    for (;;) {
        if (stream.avail_in == 0) {
            while (nextPiece < png.idat.size() && png.idat[nextPiece].empty()) {
                ++nextPiece;
            }
            if (nextPiece == png.idat.size()) {
                return false; // the data ends before the stream does
            }
            const std::string_view piece = png.idat[nextPiece++];
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            stream.avail_in = static_cast<uInt>(piece.size()); // a chunk holds < 2^31 bytes
        }
        stream.next_out = window;
        stream.avail_out = static_cast<uInt>(kStreamWindowBytes);
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            return false; // damaged data or a wrong checksum
        }
        const std::uint64_t count = kStreamWindowBytes - stream.avail_out;
        if (count > decodedSize - produced) {
            return false; // more rows than the image has
        }
        for (; nextRowStart < produced + count; nextRowStart += rowBytes) {
            if (window[nextRowStart - produced] > kMaxFilterType) {
                return false;
            }
        }
        produced += count;
        if (result == Z_STREAM_END) {
            break;
        }
    }
    // Nothing may follow the stream, in its last piece or after it.
    if (stream.avail_in != 0) {
        return false;
    }
    const bool restEmpty =
        std::all_of(png.idat.begin() + static_cast<std::ptrdiff_t>(nextPiece), png.idat.end(),
                    [](std::string_view piece) { return piece.empty(); });
    return restEmpty && produced == decodedSize;
}

} // namespace quorvane
