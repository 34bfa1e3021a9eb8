#include "images/PngFileData.h"

#include "pdf/DocumentOutput.h"
#include "images/ImageOpenAhead.h"
#include "pdf/SaveTestHooks.h"

#include <hpdf_doc.h>
#include <hpdf_streams.h>

#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

namespace quorvane {

namespace {

// The block of a save through anything but a DocumentOutput, whose buffer is read into instead.
constexpr std::size_t kOwnBlockBytes = std::size_t{64} << 10;
// Bytes between two spans read with them and dropped: between IDAT chunks there are 12 (a CRC,
// the next chunk's length and type).
constexpr std::size_t kMaxGapBytes = 64;
constexpr std::size_t kMaxPiecesPerRead = IOV_MAX;

// One pass over the spans of the file: opened, checked to be the file parsed, read in order. A
// failure is recorded in failure and ends the pass.
class SpanReader {
public:
    SpanReader(const std::string& path, const FileIdentity& identity,
               const std::vector<FileSpan>& spans, DataReadFailure& failure)
        : path(path), identity(identity), spans(spans), failure(failure) {}
    ~SpanReader() { CloseFile(); }
    SpanReader(const SpanReader&) = delete;
    SpanReader& operator=(const SpanReader&) = delete;

    // Reads from a descriptor opened and checked by opener, which gets it back to close.
    void Adopt(int opened, ImageOpenAhead& from) {
        descriptor = opened;
        opener = &from;
    }

    // Leaves the descriptor open and gives it up to the caller; -1 when there is none.
    int Release() { return std::exchange(descriptor, -1); }

    bool Open() {
        RegularFile file(path);
        if (file.GetState() == RegularFile::State::OpenFailed) {
            const int error = file.OpenErrno();
            return Fail(HPDF_FILE_OPEN_ERROR, static_cast<HPDF_STATUS>(error),
                        path + ": " + std::strerror(error));
        }
        if (file.GetState() != RegularFile::State::Open || !(file.Identity() == identity)) {
            return FailChanged();
        }
        descriptor = file.Release();
        return true;
    }

    bool Done() const { return spanIndex == spans.size(); }

    // Reads the next bytes of the spans into into, one after another, with one call: as many
    // spans as fit, the few bytes between them read into a scratch area and dropped. placed
    // tells how many bytes into got.
    bool ReadInto(std::span<char> into, std::size_t& placed) {
        iovec pieces[kMaxPiecesPerRead];
        std::size_t count = 0;
        const std::uint64_t start = spans[spanIndex].offset + offsetInSpan;
        std::uint64_t length = 0;
        placed = 0;
        while (spanIndex < spans.size() && placed < into.size() && count + 2 <= kMaxPiecesPerRead) {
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

private:
    bool Fail(HPDF_STATUS errorNo, HPDF_STATUS detailNo, std::string reason) {
        CloseFile();
        spanIndex = spans.size();
        failure = {errorNo, detailNo, std::move(reason)};
        return false;
    }

    bool ReadPieces(std::span<iovec> pieces, std::uint64_t start, std::uint64_t length) {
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
                return Fail(HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(error),
                            path + ": " + std::strerror(error));
            }
            if (got == 0) {
                return FailChanged(); // shorter than it was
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
        return Done() ? CheckUnchanged() : true;
    }

    // Once every byte is copied: the file read must still be the file parsed, its status read
    // from the same descriptor, or the bytes copied may mix two versions of it (a file
    // rewritten in place keeps its inode, and can be given back its size and modification time).
    bool CheckUnchanged() {
        if (const auto hook = detail::saveTestHooks.afterImageDataCopied) {
            hook(path);
        }
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !(FileIdentity::Of(status) == identity)) {
            return FailChanged();
        }
        CloseFile();
        return true;
    }

    bool FailChanged() {
        return Fail(HPDF_INVALID_PNG_IMAGE, 0,
                    "the image file " + path + " changed after it was read");
    }

    void CloseFile() {
        if (descriptor < 0) {
            return;
        }
        if (opener != nullptr) {
            opener->Close(descriptor);
        } else {
            close(descriptor);
        }
        descriptor = -1;
    }

    const std::string& path;
    const FileIdentity& identity;
    const std::vector<FileSpan>& spans;
    DataReadFailure& failure;
    int descriptor = -1;
    ImageOpenAhead* opener = nullptr; // closes the descriptor, when it opened it
    std::size_t spanIndex = 0;        // the next span to read
    std::uint64_t offsetInSpan = 0;   // and how much of it has been read
    char gapBytes[kMaxGapBytes];
};

// The failure of this save: the output's, when saving through one, so that its reason is kept;
// the document's error otherwise.
HPDF_STATUS Raise(HPDF_Doc doc, DataReadFailure& failure) {
    if (DocumentOutput* output = DocumentOutput::Of(doc)) {
        return output->Fail(failure.errorNo, failure.detailNo, std::move(failure.reason));
    }
    return HPDF_SetError(&doc->error, failure.errorNo, failure.detailNo);
}

} // namespace

PngFileData::PngFileData(std::string path, const FileIdentity& identity,
                         std::vector<FileSpan> spans)
    : path(std::move(path)), identity(identity), spans(std::move(spans)) {
    for (const FileSpan& span : this->spans) {
        size += span.length;
    }
}

int PngFileData::OpenChecked(DataReadFailure& failure) const {
    SpanReader reader(path, identity, spans, failure);
    return reader.Open() ? reader.Release() : -1;
}

HPDF_STATUS PngFileData::WriteTo(HPDF_Doc doc, HPDF_Stream out) const {
    DataReadFailure failure;
    SpanReader reader(path, identity, spans, failure);
    DocumentOutput* output = DocumentOutput::Of(doc);
    std::optional<OpenedImageFile> opened;
    if (output != nullptr && output->OpenAhead() != nullptr) {
        opened = output->OpenAhead()->Take(*this);
    }
    if (opened && opened->failure != nullptr) {
        failure = *opened->failure;
        return Raise(doc, failure);
    }
    if (opened) {
        reader.Adopt(opened->descriptor, *output->OpenAhead());
    } else if (!reader.Open()) {
        return Raise(doc, failure);
    }
    if (output != nullptr) {
        // Every byte, read straight into the output's buffer.
        for (std::uint64_t left = Size(); !reader.Done();) {
            const std::span<char> room = output->Room(static_cast<std::size_t>(left));
            if (room.empty()) {
                return HPDF_FILE_IO_ERROR;
            }
            std::size_t placed = 0;
            if (!reader.ReadInto(room, placed)) {
                return Raise(doc, failure);
            }
            if (!output->Commit(placed)) {
                return HPDF_FILE_IO_ERROR;
            }
            left -= placed;
        }
        return HPDF_OK;
    }
    // Every byte, through the library's writes to out.
    std::unique_ptr<char[]> block(new (std::nothrow) char[kOwnBlockBytes]);
    if (!block) {
        return HPDF_SetError(&doc->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
    }
    while (!reader.Done()) {
        std::size_t placed = 0;
        if (!reader.ReadInto({block.get(), kOwnBlockBytes}, placed)) {
            return Raise(doc, failure);
        }
        if (const HPDF_STATUS status =
                HPDF_Stream_Write(out, reinterpret_cast<const HPDF_BYTE*>(block.get()),
                                  static_cast<HPDF_UINT>(placed));
            status != HPDF_OK) {
            return status;
        }
    }
    return HPDF_OK;
}

} // namespace quorvane
