#pragma once

#include <hpdf.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quorvane {

class ImageOpenAhead;

// The stream a document is saved through: the library's writes go to one open file through a
// buffer, and every write is checked. Large data (image data read from its file) can be read
// straight into the buffer around the library, still counted where the library counts the
// offsets and lengths it writes: its bytes are copied once into memory and once out. The first
// failure ends the output: it is raised on the document's error, its errno and reason kept, and
// every later write refused.
class DocumentOutput {
public:
    // descriptor is borrowed, open for writing; doc must outlive this object.
    DocumentOutput(HPDF_Doc doc, int descriptor);
    ~DocumentOutput();
    DocumentOutput(const DocumentOutput&) = delete;
    DocumentOutput& operator=(const DocumentOutput&) = delete;

    // Makes the document save into this output until the object goes. False when the library
    // cannot allocate its stream; that error has been raised on the document.
    bool Attach();

    // The output the document is being saved into right now, or nullptr: saved anywhere else
    // (or encrypted, which the bytes going around the library would skip), its streams are
    // written through the library's usual calls.
    static DocumentOutput* Of(HPDF_Doc doc);

    // Free room at the end of the buffer, at least min(wanted, the buffer's size) bytes, for the
    // caller to read data into (what is buffered is written first when there is less); empty
    // when that write fails. The bytes count only once committed.
    std::span<char> Room(std::size_t wanted);

    // Adds size bytes read into Room to the output, counted in the library stream's size as
    // though the library had written them.
    bool Commit(std::size_t size);

    // Writes what is buffered.
    bool Flush();

    // Ends the output with the library error given and a reason for the user, unless it has
    // failed already; returns errorNo for the caller to return to the library.
    HPDF_STATUS Fail(HPDF_STATUS errorNo, HPDF_STATUS detailNo, std::string reason);

    // The image files opened ahead for this save, if any (borrowed; it must outlive the save).
    void OpenAheadWith(ImageOpenAhead* openAhead) { this->openAhead = openAhead; }
    ImageOpenAhead* OpenAhead() const { return openAhead; }

    bool Failed() const { return failed; }
    const std::string& FailureReason() const { return failureReason; }

private:
    static HPDF_STATUS WriteFromLibrary(HPDF_Stream stream, const HPDF_BYTE* bytes, HPDF_UINT size);
    bool Write(const HPDF_BYTE* bytes, std::size_t size);
    bool WriteAll(iovec* spans, std::size_t count);
    bool Count(std::uint64_t size);
    bool FailWithErrno();

    HPDF_Doc doc;
    int descriptor;
    std::uint64_t maxBytes; // the most bytes the paper may have
    HPDF_Stream stream = nullptr;
    HPDF_Stream previousStream = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t buffered = 0;
    std::uint64_t written = 0; // bytes given to the output, buffered ones included
    bool failed = false;
    std::string failureReason;
    ImageOpenAhead* openAhead = nullptr;
};

} // namespace quorvane
