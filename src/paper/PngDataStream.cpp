#include "paper/PngDataStream.h"

#include "paper/DocumentOutput.h"

#include <hpdf_doc.h>
#include <hpdf_streams.h>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace quorvane {

namespace {

// The block of a save through anything but a DocumentOutput, which lends its own.
constexpr std::size_t kOwnBlockBytes = std::size_t{64} << 10;

// Reads the spans of its file in large blocks, checking first that the file is still the one
// parsed. The library's calls come through the callbacks below.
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
        pending.clear();
        pendingIndex = 0;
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
            if (pendingIndex == pending.size()) {
                if (spanIndex == spans.size()) {
                    break;
                }
                if (!ownBlock) {
                    ownBlock.reset(new char[kOwnBlockBytes]);
                }
                if (const HPDF_STATUS status = NextBlock({ownBlock.get(), kOwnBlockBytes});
                    status != HPDF_OK) {
                    *size = 0;
                    return status;
                }
                continue;
            }
            iovec& piece = pending[pendingIndex];
            const std::size_t count = std::min<std::size_t>(piece.iov_len, wanted - filled);
            std::memcpy(out + filled, piece.iov_base, count);
            filled += static_cast<HPDF_UINT>(count);
            piece.iov_base = static_cast<char*>(piece.iov_base) + count;
            piece.iov_len -= count;
            if (piece.iov_len == 0) {
                ++pendingIndex;
            }
        }
        *size = filled;
        if (filled < wanted) {
            ownBlock.reset();
            return HPDF_STREAM_EOF;
        }
        return HPDF_OK;
    }

private:
    // Every remaining byte, from the output's block straight to its file.
    HPDF_STATUS SendAll(DocumentOutput& output) {
        const std::span<char> block = output.ReadBlock();
        while (spanIndex < spans.size()) {
            if (const HPDF_STATUS status = NextBlock(block); status != HPDF_OK) {
                return status;
            }
            if (!output.WriteSpans(pending)) {
                return HPDF_FILE_IO_ERROR;
            }
        }
        pending.clear();
        return HPDF_OK;
    }

    // Reads the next stretch of the file into block with one call, as many spans as fit, and
    // sets pending to the pieces of block that are the stream's bytes.
    HPDF_STATUS NextBlock(std::span<char> block) {
        pending.clear();
        pendingIndex = 0;
        const std::uint64_t start = spans[spanIndex].offset + offsetInSpan;
        std::uint64_t end = start;
        while (spanIndex < spans.size()) {
            const FileSpan& span = spans[spanIndex];
            const std::uint64_t from = span.offset + offsetInSpan;
            if (from - start >= block.size()) {
                break;
            }
            const std::uint64_t count =
                std::min<std::uint64_t>(span.length - offsetInSpan, block.size() - (from - start));
            pending.push_back({block.data() + (from - start), static_cast<std::size_t>(count)});
            end = from + count;
            offsetInSpan += count;
            if (offsetInSpan < span.length) {
                break;
            }
            ++spanIndex;
            offsetInSpan = 0;
        }
        for (std::uint64_t done = 0; done < end - start;) {
            const ssize_t got =
                pread(descriptor, block.data() + done, static_cast<std::size_t>(end - start - done),
                      static_cast<off_t>(start + done));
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
        }
        if (spanIndex == spans.size()) {
            CloseFile();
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
        pending.clear();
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
    std::size_t spanIndex = 0;
    std::uint64_t offsetInSpan = 0;
    std::vector<iovec> pending; // the read block's pieces not yet handed on
    std::size_t pendingIndex = 0;
    std::unique_ptr<char[]> ownBlock;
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
