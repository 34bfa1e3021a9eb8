#include "pdf/DocumentOutput.h"

#include "pdf/SaveTestHooks.h"

#include <hpdf_doc.h>
#include <hpdf_streams.h>

#include <climits>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvane {

namespace {

// The library's small writes gather here; larger ones go out with what is gathered.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// The library writes the cross-reference table's address as a signed 32-bit number: a paper
// longer than this would be saved with wrong offsets.
constexpr std::uint64_t kMaxDocumentBytes = INT32_MAX;
constexpr std::size_t kMaxSpansPerWrite = IOV_MAX;

} // namespace

DocumentOutput::DocumentOutput(HPDF_Doc doc, int descriptor)
    : doc(doc), descriptor(descriptor),
      maxBytes(std::min(kMaxDocumentBytes, detail::saveTestHooks.maxDocumentBytes)),
      buffer(new char[kBufferBytes]) {}

DocumentOutput::~DocumentOutput() {
    if (stream) {
        doc->stream = previousStream;
        HPDF_Stream_Free(stream);
    }
}

bool DocumentOutput::Attach() {
    stream = HPDF_CallbackWriter_New(doc->mmgr, &DocumentOutput::WriteFromLibrary, this);
    if (!stream) {
        return false;
    }
    previousStream = doc->stream;
    doc->stream = stream;
    return true;
}

DocumentOutput* DocumentOutput::Of(HPDF_Doc doc) {
    if (!doc || !doc->stream || doc->stream->write_fn != &DocumentOutput::WriteFromLibrary ||
        doc->encrypt_on) {
        return nullptr;
    }
    return static_cast<DocumentOutput*>(doc->stream->attr);
}

HPDF_STATUS DocumentOutput::WriteFromLibrary(HPDF_Stream stream, const HPDF_BYTE* bytes,
                                             HPDF_UINT size) {
    auto* output = static_cast<DocumentOutput*>(stream->attr);
    return output->Write(bytes, size) ? HPDF_OK : HPDF_FILE_IO_ERROR;
}

bool DocumentOutput::Write(const HPDF_BYTE* bytes, std::size_t size) {
    if (!Count(size)) {
        return false;
    }
    if (size <= kBufferBytes - buffered) {
        std::memcpy(buffer.get() + buffered, bytes, size);
        buffered += size;
        return true;
    }
    iovec spans[2] = {{buffer.get(), buffered}, {const_cast<HPDF_BYTE*>(bytes), size}};
    return WriteAll(spans, 2);
}

std::span<char> DocumentOutput::Room(std::size_t wanted) {
    if (failed) {
        return {};
    }
    if (kBufferBytes - buffered < std::min(wanted, kBufferBytes) && !Flush()) {
        return {};
    }
    return {buffer.get() + buffered, kBufferBytes - buffered};
}

bool DocumentOutput::Commit(std::size_t size) {
    if (!Count(size)) {
        return false;
    }
    buffered += size;
    // Added around the library: its own count of the stream's bytes gives the offsets and
    // stream lengths it writes.
    stream->size += static_cast<HPDF_UINT>(size);
    return true;
}

bool DocumentOutput::Flush() {
    iovec span{buffer.get(), buffered};
    return failed ? false : WriteAll(&span, 1);
}

// Writes every span in full, then empties the buffer (spans[0] when it is the buffer).
bool DocumentOutput::WriteAll(iovec* spans, std::size_t count) {
    if (failed) {
        return false;
    }
    while (count > 0) {
        if (spans->iov_len == 0) {
            ++spans;
            --count;
            continue;
        }
        const ssize_t done =
            writev(descriptor, spans, static_cast<int>(std::min(count, kMaxSpansPerWrite)));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = EIO; // a regular file takes at least one byte or says why not
            }
            return FailWithErrno();
        }
        auto left = static_cast<std::size_t>(done);
        while (left > 0 && left >= spans->iov_len) {
            left -= spans->iov_len;
            ++spans;
            --count;
        }
        if (left > 0) {
            spans->iov_base = static_cast<char*>(spans->iov_base) + left;
            spans->iov_len -= left;
        }
    }
    buffered = 0;
    return true;
}

bool DocumentOutput::Count(std::uint64_t size) {
    if (failed) {
        return false;
    }
    if (size > maxBytes - written) {
        Fail(HPDF_FILE_IO_ERROR, EFBIG,
             "the paper would pass 2 GiB, the largest file the PDF library addresses");
        return false;
    }
    written += size;
    return true;
}

bool DocumentOutput::FailWithErrno() {
    const int error = errno;
    Fail(HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(error), std::strerror(error));
    return false;
}

HPDF_STATUS DocumentOutput::Fail(HPDF_STATUS errorNo, HPDF_STATUS detailNo, std::string reason) {
    if (!failed) {
        failed = true;
        failureReason = std::move(reason);
        HPDF_SetError(&doc->error, errorNo, detailNo);
    }
    return errorNo;
}

} // namespace quorvane
