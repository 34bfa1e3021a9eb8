#include "images/PngExtent.h"

#include "images/PngChunks.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t kSignatureBytes = sizeof kSignature;
// A chunk's length and type before its data, its CRC after it.
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint64_t kChunkFrameBytes = kChunkHeaderBytes + 4;
// Headers are read this many bytes at a time: a file of many small chunks costs a read per
// window, a file of large ones a read per header.
constexpr std::size_t kWindowBytes = std::size_t{16} << 10;

// Reads of the file through a window of its bytes.
class WindowReader {
public:
    explicit WindowReader(const RegularFile& file) : file(file), size(file.Identity().size) {}

    // The count bytes at offset (at most kWindowBytes), or nullptr when the file ends first or
    // cannot be read.
    const unsigned char* At(std::uint64_t offset, std::size_t count) {
        if (offset > size || size - offset < count) {
            return nullptr;
        }
        if (offset < start || offset + count > start + length) {
            start = offset;
            length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, size - offset));
            if (!file.ReadAt(start, reinterpret_cast<char*>(window), length)) {
                length = 0;
                return nullptr;
            }
        }
        return window + (offset - start);
    }

private:
    const RegularFile& file;
    const std::uint64_t size;
    std::uint64_t start = 0;
    std::size_t length = 0;
    unsigned char window[kWindowBytes];
};

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

} // namespace

std::optional<std::uint64_t> PngExtent(const RegularFile& file) {
    if (file.GetState() != RegularFile::State::Open) {
        return std::nullopt;
    }
    const std::uint64_t size = file.Identity().size;
    WindowReader reader(file);
    const unsigned char* signature = reader.At(0, kSignatureBytes);
    if (signature == nullptr || std::memcmp(signature, kSignature, kSignatureBytes) != 0) {
        return std::nullopt;
    }
    for (std::uint64_t at = kSignatureBytes;;) {
        const unsigned char* header = reader.At(at, kChunkHeaderBytes);
        if (header == nullptr) {
            return std::nullopt;
        }
        const std::uint32_t length = BigEndian32(header);
        if (length > PngLayout::kMaxLength || size - at < kChunkFrameBytes + length) {
            return std::nullopt;
        }
        at += kChunkFrameBytes + length;
        if (std::memcmp(header + 4, "IEND", 4) == 0) {
            return at;
        }
    }
}

} // namespace quorvane
