#include "paper/PngDataStream.h"

#include "paper/DocumentOutput.h"

#include <hpdf_doc.h>
#include <hpdf_streams.h>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace quorvane {

namespace {

// The block of a save through anything but a DocumentOutput, whose buffer is read into instead.
constexpr std::size_t kOwnBlockBytes = std::size_t{64} << 10;
// Bytes between two spans read with them and dropped: between IDAT chunks there are 12 (a CRC,
// the next chunk's length and type).
constexpr std::size_t kMaxGapBytes = 64;
constexpr std::size_t kMaxPiecesPerRead = IOV_MAX;

// Reads the spans of its file, checking first that the file is still the one parsed. The
// library's calls come through the callbacks below.
class PngDataSource {
public:
    PngDataSource(HPDF_Doc doc, std::string path, const FileIdentity& identity,
                  std::vector<FileSpan> spans)
        : doc(doc), path(std::move(path)), identity(identity), spans(std::move(spans)) {
        for (const FileSpan& span : this->spans) {
            total += span.length;
        }
    }
    ~PngDataSource() { CloseFile(); }
    PngDataSource(const PngDataSource&) = delete;
    PngDataSource& operator=(const PngDataSource&) = delete;

    HPDF_UINT32 Size() const { return static_cast<HPDF_UINT32>(total); }

    // Opens the file again and starts at its first span.
    HPDF_STATUS Rewind() {
        CloseFile();
        spanIndex = 0;
        offsetInSpan = 0;
        ownBlock.reset();
        ownFilled = 0;
        ownServed = 0;
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            const int error = errno;
            return Raise(HPDF_FILE_OPEN_ERROR, static_cast<HPDF_STATUS>(error),
                         path + ": " + std::strerror(error));
        }
        struct stat info {};
        if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
            !(FileIdentity::Of(info) == identity)) {
            return RaiseChanged();
        }
        return HPDF_OK;
    }

    HPDF_STATUS Read(HPDF_BYTE* out, HPDF_UINT* size) {
        if (DocumentOutput* output = DocumentOutput::Of(doc)) {
            *size = 0;
            const HPDF_STATUS status = SendAll(*output);
            return status == HPDF_OK ? HPDF_STREAM_EOF : status;
        }
        const HPDF_UINT wanted = *size;
        HPDF_UINT filled = 0;
        while (filled < wanted) {
            if (ownServed == ownFilled) {
                if (spanIndex == spans.size()) {
                    break;
                }
                if (!ownBlock) {
                    ownBlock.reset(new char[kOwnBlockBytes]);
                }
                ownServed = 0;
                if (const HPDF_STATUS status =
                        ReadInto({ownBlock.get(), kOwnBlockBytes}, ownFilled);
                    status != HPDF_OK) {
                    *size = 0;
                    return status;
                }
                continue;
            }
            const std::size_t count = std::min<std::size_t>(ownFilled - ownServed, wanted - filled);
            std::memcpy(out + filled, ownBlock.get() + ownServed, count);
            filled += static_cast<HPDF_UINT>(count);
            ownServed += count;
        }
        *size = filled;
        if (filled < wanted) {
            ownBlock.reset();
            return HPDF_STREAM_EOF;
        }
        return HPDF_OK;
    }

private:
    // Every remaining byte, read straight into the output's buffer.
    HPDF_STATUS SendAll(DocumentOutput& output) {
        while (spanIndex < spans.size()) {
            const std::span<char> room = output.Room(spans[spanIndex].length - offsetInSpan);
            if (room.empty()) {
                return HPDF_FILE_IO_ERROR;
            }
            std::size_t placed = 0;
            if (const HPDF_STATUS status = ReadInto(room, placed); status != HPDF_OK) {
                return status;
            }
            if (!output.Commit(placed)) {
                return HPDF_FILE_IO_ERROR;
            }
        }
        return HPDF_OK;
    }

    // Reads the next bytes of the spans into into, one after another, with one call: as many
    // spans as fit, the few bytes between them read into a scratch area and dropped. placed
    // tells how many bytes into got.
    HPDF_STATUS ReadInto(std::span<char> into, std::size_t& placed) {
        std::vector<iovec> pieces;
        const std::uint64_t start = spans[spanIndex].offset + offsetInSpan;
        std::uint64_t length = 0;
        placed = 0;
        while (spanIndex < spans.size() && placed < into.size() &&
               pieces.size() + 2 <= kMaxPiecesPerRead) {
            const FileSpan& span = spans[spanIndex];
            const std::size_t count =
                std::min<std::uint64_t>(span.length - offsetInSpan, into.size() - placed);
            pieces.push_back({into.data() + placed, count});
            placed += count;
            length += count;
            offsetInSpan += count;
            if (offsetInSpan < span.length) {
                break;
            }
            ++spanIndex;
            offsetInSpan = 0;
            if (spanIndex == spans.size()) {
                break;
            }
            const std::uint64_t gap = spans[spanIndex].offset - (span.offset + span.length);
            if (gap > kMaxGapBytes || placed == into.size()) {
                break;
            }
            if (gap > 0) {
                pieces.push_back({gapBytes, static_cast<std::size_t>(gap)});
                length += gap;
            }
        }
        if (const HPDF_STATUS status = ReadPieces(pieces, start, length); status != HPDF_OK) {
            return status;
        }
        if (spanIndex == spans.size()) {
            CloseFile();
        }
        return HPDF_OK;
    }

    HPDF_STATUS ReadPieces(std::vector<iovec>& pieces, std::uint64_t start, std::uint64_t length) {
        iovec* next = pieces.data();
        std::size_t left = pieces.size();
        for (std::uint64_t done = 0; done < length;) {
            const ssize_t got =
                preadv(descriptor, next, static_cast<int>(left), static_cast<off_t>(start + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                const int error = errno;
                return Raise(HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(error),
                             path + ": " + std::strerror(error));
            }
            if (got == 0) {
                return RaiseChanged(); // shorter than it was
            }
            done += static_cast<std::uint64_t>(got);
            for (auto rest = static_cast<std::size_t>(got); rest > 0;) {
                const std::size_t step = std::min(rest, next->iov_len);
                next->iov_base = static_cast<char*>(next->iov_base) + step;
                next->iov_len -= step;
                rest -= step;
                if (next->iov_len == 0) {
                    ++next;
                    --left;
                }
            }
        }
        return HPDF_OK;
    }

    HPDF_STATUS RaiseChanged() {
        return Raise(HPDF_INVALID_PNG_IMAGE, 0,
                     "the image file " + path + " changed after it was read");
    }

    // The failure of this save: the output's, when saving through one, so that its reason is
    // kept; the document's error otherwise. Nothing more is read.
    HPDF_STATUS Raise(HPDF_STATUS errorNo, HPDF_STATUS detailNo, std::string reason) {
        CloseFile();
        spanIndex = spans.size();
        ownFilled = ownServed = 0;
        if (DocumentOutput* output = DocumentOutput::Of(doc)) {
            return output->Fail(errorNo, detailNo, std::move(reason));
        }
        return HPDF_SetError(&doc->error, errorNo, detailNo);
    }

    void CloseFile() {
        if (descriptor >= 0) {
            close(descriptor);
            descriptor = -1;
        }
    }

    HPDF_Doc doc;
    std::string path;
    FileIdentity identity;
    std::vector<FileSpan> spans;
    std::uint64_t total = 0;
    int descriptor = -1;
    std::size_t spanIndex = 0;        // the next span to read
    std::uint64_t offsetInSpan = 0;   // and how much of it has been read
    std::unique_ptr<char[]> ownBlock; // a save through the library's own calls only
    std::size_t ownFilled = 0;
    std::size_t ownServed = 0;
    char gapBytes[kMaxGapBytes];
};

PngDataSource* SourceOf(HPDF_Stream stream) {
    return static_cast<PngDataSource*>(stream->attr);
}

// Nothing may be thrown through the library's frames: a failed allocation is its error.
template <typename Call> HPDF_STATUS WithoutThrowing(HPDF_Stream stream, Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return HPDF_SetError(stream->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
    }
}

HPDF_STATUS ReadData(HPDF_Stream stream, HPDF_BYTE* out, HPDF_UINT* size) {
    return WithoutThrowing(stream, [&] { return SourceOf(stream)->Read(out, size); });
}

// The library only ever seeks to the start, right before it reads a stream.
HPDF_STATUS SeekData(HPDF_Stream stream, HPDF_INT position, HPDF_WhenceMode mode) {
    if (position != 0 || mode != HPDF_SEEK_SET) {
        return HPDF_SetError(stream->error, HPDF_INVALID_OPERATION, 0);
    }
    return WithoutThrowing(stream, [&] { return SourceOf(stream)->Rewind(); });
}

HPDF_UINT32 DataSize(HPDF_Stream stream) {
    return SourceOf(stream)->Size();
}

void FreeData(HPDF_Stream stream) {
    delete SourceOf(stream);
}

} // namespace

FileIdentity FileIdentity::Of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

HPDF_Stream NewPngDataStream(HPDF_Doc doc, std::string path, const FileIdentity& identity,
                             std::vector<FileSpan> spans) {
    auto* source =
        new (std::nothrow) PngDataSource(doc, std::move(path), identity, std::move(spans));
    if (!source) {
        HPDF_SetError(&doc->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
        return nullptr;
    }
    HPDF_Stream stream =
        HPDF_CallbackReader_New(doc->mmgr, &ReadData, &SeekData, nullptr, &DataSize, source);
    if (!stream) {
        delete source;
        return nullptr;
    }
    stream->free_fn = &FreeData;
    return stream;
}

} // namespace quorvane
