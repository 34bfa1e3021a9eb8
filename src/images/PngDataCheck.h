#pragma once

// Internal to the paper library: proves that a pass-through PNG's compressed image data decodes,
// which the chunk parser (PngChunks.h) cannot tell from the CRCs alone.

#include "images/PngChunks.h"

#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_decompressor;

namespace quorvane {

// Inflates the image data of one file after another, reusing its buffers. One checker per
// thread: it is not safe to share.
class PngDataCheck {
public:
    // Images up to this many decoded bytes (filter bytes included) are inflated whole with
    // libdeflate; larger ones are streamed through zlib in a buffer of fixed size, so that a
    // small crafted file cannot make the check hold gigabytes.
    static constexpr std::uint64_t kDefaultWholeBufferLimit = std::uint64_t{64} << 20;

    explicit PngDataCheck(std::uint64_t wholeBufferLimit = kDefaultWholeBufferLimit);
    ~PngDataCheck();
    PngDataCheck(const PngDataCheck&) = delete;
    PngDataCheck& operator=(const PngDataCheck&) = delete;

    // True when the IDAT data is one zlib stream (checksum included) that ends exactly at the
    // end of the data and inflates to exactly height rows of 1 + width * channels bytes, each
    // starting with a PNG filter type of 0 to 4. Throws std::bad_alloc when memory runs out.
    bool Sound(const PngLayout& png);

private:
    bool InflateWhole(const PngLayout& png);
    bool InflateStreaming(const PngLayout& png);

    struct DecompressorDeleter {
        void operator()(libdeflate_decompressor* decompressor) const;
    };

    std::uint64_t wholeBufferLimit;
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor;
    std::vector<unsigned char> joined;  // the IDAT pieces, when there are several
    std::vector<unsigned char> decoded; // the decoded rows, or the streaming window
};

} // namespace quorvane
