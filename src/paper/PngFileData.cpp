#include "paper/PngFileData.h"

#include "paper/DocumentOutput.h"

#include <hpdf_doc.h>
#include <hpdf_streams.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <span>

namespace quorvane {

namespace {

// The block of a save through anything but a DocumentOutput, whose buffer is read into instead.
constexpr std::size_t kOwnBlockBytes = std::size_t{64} << 10;
// Bytes between two spans read with them and dropped: between IDAT chunks there are 12 (a CRC,
// the next chunk's length and type).
constexpr std::size_t kMaxGapBytes = 64;
constexpr std::size_t kMaxPiecesPerRead = IOV_MAX;

// One pass over the spans of the file: opened, checked to be the file parsed, read in order.
class SpanReader {
public:
    SpanReader(HPDF_Doc doc, const std::string& path, const FileIdentity& identity,
               const std::vector<FileSpan>& spans)
        : doc(doc), path(path), identity(identity), spans(spans) {}
    ~SpanReader() { CloseFile(); }
    SpanReader(const SpanReader&) = delete;
    SpanReader& operator=(const SpanReader&) = delete;

    HPDF_STATUS Open() {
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

    // Every byte, read straight into the output's buffer.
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

    // Every byte, through the library's writes to out.
    HPDF_STATUS WriteAll(HPDF_Stream out) {
        std::unique_ptr<char[]> block(new (std::nothrow) char[kOwnBlockBytes]);
        if (!block) {
            return Raise(HPDF_FAILD_TO_ALLOC_MEM, 0, "out of memory");
        }
        while (spanIndex < spans.size()) {
            std::size_t placed = 0;
            if (const HPDF_STATUS status = ReadInto({block.get(), kOwnBlockBytes}, placed);
                status != HPDF_OK) {
                return status;
            }
            if (const HPDF_STATUS status = HPDF_Stream_Write(
                    out, reinterpret_cast<const HPDF_BYTE*>(block.get()),
                    static_cast<HPDF_UINT>(placed));
                status != HPDF_OK) {
                return status;
            }
        }
        return HPDF_OK;
    }

private:
    // Reads the next bytes of the spans into into, one after another, with one call: as many
    // spans as fit, the few bytes between them read into a scratch area and dropped. placed
    // tells how many bytes into got.
    HPDF_STATUS ReadInto(std::span<char> into, std::size_t& placed) {
        iovec pieces[kMaxPiecesPerRead];
        std::size_t count = 0;
        const std::uint64_t start = spans[spanIndex].offset + offsetInSpan;
        std::uint64_t length = 0;
        placed = 0;
        while (spanIndex < spans.size() && placed < into.size() &&
               count + 2 <= kMaxPiecesPerRead) {
            const FileSpan& span = spans[spanIndex];
            const std::size_t take =
                std::min<std::uint64_t>(span.length - offsetInSpan, into.size() - placed);
            pieces[count++] = {into.data() + placed, take};
            placed += take;
            length += take;
            offsetInSpan += take;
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
                pieces[count++] = {gapBytes, static_cast<std::size_t>(gap)};
                length += gap;
            }
        }
        return ReadPieces({pieces, count}, start, length);
    }

    HPDF_STATUS ReadPieces(std::span<iovec> pieces, std::uint64_t start, std::uint64_t length) {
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
    const std::string& path;
    const FileIdentity& identity;
    const std::vector<FileSpan>& spans;
    int descriptor = -1;
    std::size_t spanIndex = 0;      // the next span to read
    std::uint64_t offsetInSpan = 0; // and how much of it has been read
    char gapBytes[kMaxGapBytes];
};

} // namespace

PngFileData::PngFileData(std::string path, const FileIdentity& identity,
                         std::vector<FileSpan> spans)
    : path(std::move(path)), identity(identity), spans(std::move(spans)) {}

std::uint64_t PngFileData::Size() const {
    std::uint64_t total = 0;
    for (const FileSpan& span : spans) {
        total += span.length;
    }
    return total;
}

HPDF_STATUS PngFileData::WriteTo(HPDF_Doc doc, HPDF_Stream out) const {
    SpanReader reader(doc, path, identity, spans);
    if (const HPDF_STATUS status = reader.Open(); status != HPDF_OK) {
        return status;
    }
    if (DocumentOutput* output = DocumentOutput::Of(doc)) {
        return reader.SendAll(*output);
    }
    return reader.WriteAll(out);
}

} // namespace quorvane
