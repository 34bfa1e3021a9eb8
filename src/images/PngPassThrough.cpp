// The pass-through loader's embedding: a parsed PNG's compressed data becomes an image
// XObject of the document, unchanged, with the filter and predictor that decode it.

#include "images/PngPassThrough.h"

#include "fs/RegularFile.h"
#include "images/PassThroughImage.h"
#include "images/PngChunks.h"
#include "images/PngExtent.h"
#include "images/PngFileData.h"

#include <hpdf_doc.h>

#include <bit>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

// The IDAT data as bytes in memory.
std::string JoinedData(const PngLayout& png) {
    std::string data;
    data.reserve(static_cast<std::size_t>(png.idatSize));
    for (std::string_view piece : png.idat) {
        data.append(piece);
    }
    return data;
}

// The IDAT data as spans of the file whose bytes fileBytes are, to be read when the document is
// saved.
PngFileData FileData(const PngLayout& png, std::string_view fileBytes, const std::string& path,
                     const FileIdentity& identity) {
    std::vector<FileSpan> spans;
    spans.reserve(png.idat.size());
    for (std::string_view piece : png.idat) {
        if (!piece.empty()) {
            spans.push_back({static_cast<std::uint64_t>(piece.data() - fileBytes.data()),
                             static_cast<std::uint32_t>(piece.size())});
        }
    }
    return PngFileData(path, identity, std::move(spans));
}

// Same conditions as the library's HPDF_HasDoc, without raising its error: a document the
// library would refuse is left to the library's loader, which reports it.
bool IsUsableDocument(HPDF_Doc doc) {
    return doc && doc->sig_bytes == HPDF_SIG_BYTES && doc->catalog &&
           doc->error.error_no == HPDF_NOERROR;
}

// Files up to this size are read into one buffer kept per thread: a paper's files are read one
// after another, and a fresh buffer for each (allocated, faulted in, freed) costs about as much
// as reading the file.
constexpr std::size_t kKeptBufferBytes = std::size_t{8} << 20;

// A file read whole. Its bytes stay valid until the thread reads the next file.
struct FileBytes {
    std::unique_ptr<char[]> owned; // only for a file larger than the kept buffer
    char* data = nullptr;
    std::size_t size = 0;

    std::string_view View() const { return {data, size}; }
};

// Room for size bytes: the thread's kept buffer, grown as needed, or for a larger file a buffer
// of its own in owned. nullptr when the memory cannot be had.
char* ReadBuffer(std::size_t size, std::unique_ptr<char[]>& owned) {
    thread_local std::unique_ptr<char[]> kept;
    thread_local std::size_t keptSize = 0;
    if (size > kKeptBufferBytes) {
        owned.reset(new (std::nothrow) char[size]);
        return owned.get();
    }
    if (size > keptSize) {
        kept.reset(new (std::nothrow) char[std::bit_ceil(size)]);
        keptSize = kept ? std::bit_ceil(size) : 0;
    }
    return kept.get();
}

// The open file up to its IEND chunk (the rest is ignored), or nullopt when it cannot be read, is
// too large for a PDF stream, or its chunk headers do not fit in it: such a file is refused
// before any of its data is read. The buffer is not cleared first: every byte of it is read.
std::optional<FileBytes> ReadFileBytes(const RegularFile& file) {
    if (file.GetState() != RegularFile::State::Open ||
        file.Identity().size > PngLayout::kMaxLength) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> extent = PngExtent(file);
    if (!extent) {
        return std::nullopt;
    }
    FileBytes read;
    read.size = static_cast<std::size_t>(*extent);
    read.data = ReadBuffer(read.size, read.owned);
    if (read.data == nullptr || !file.ReadAt(0, read.data, read.size)) {
        return std::nullopt;
    }
    return read;
}

// The image of png with the data make(png) gives; nullptr with the document's error set when
// memory runs out.
template <typename MakeData>
HPDF_Image MakeImage(HPDF_Doc doc, const PngLayout& png, MakeData make) {
    try {
        return NewPassThroughImage(doc, png, make(png));
    } catch (const std::bad_alloc&) {
        HPDF_SetError(&doc->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
        return nullptr;
    }
}

// Embeds the layout with data from make(png), or gives nullptr as EmbedPngPassThrough does.
template <typename MakeData>
HPDF_Image EmbedParsed(HPDF_Doc doc, std::string_view fileBytes, PngTrust trust, MakeData make) {
    const std::optional<PngLayout> png = ParsePngLayout(fileBytes, trust);
    if (!png) {
        return nullptr;
    }
    HPDF_Image image = MakeImage(doc, *png, make);
    if (!image) {
        // The internal calls only record their error (a failed allocation); the library's
        // own functions report it through the error callback on their way out, and so do we.
        HPDF_CheckError(&doc->error);
    }
    return image;
}

} // namespace

HPDF_Image EmbedPngPassThrough(HPDF_Doc doc, std::string_view fileBytes) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    return EmbedParsed(doc, fileBytes, PngTrust::Unverified,
                       [](const PngLayout& png) { return JoinedData(png); });
}

HPDF_Image LoadPngPassThrough(HPDF_Doc doc, const RegularFile& file, const std::string& path,
                              PngTrust trust) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    const std::optional<FileBytes> bytes = ReadFileBytes(file);
    if (!bytes) {
        return nullptr;
    }
    return EmbedParsed(doc, bytes->View(), trust, [&](const PngLayout& png) {
        return FileData(png, bytes->View(), path, file.Identity());
    });
}

HPDF_Image ReloadPngPassThrough(HPDF_Doc doc, HPDF_Image loaded, const RegularFile& file) {
    const FileIdentity* identity = PassThroughImageFile(loaded);
    if (!IsUsableDocument(doc) || identity == nullptr || loaded->mmgr != doc->mmgr ||
        file.GetState() != RegularFile::State::Open || !(*identity == file.Identity())) {
        return nullptr;
    }
    HPDF_Image image = CopyPassThroughImage(doc, loaded);
    if (!image) {
        HPDF_CheckError(&doc->error);
    }
    return image;
}

HPDF_Image LoadPngPassThrough(HPDF_Doc doc, const std::string& path) {
    if (!IsUsableDocument(doc)) {
        return nullptr;
    }
    const RegularFile file(path);
    return LoadPngPassThrough(doc, file, path, PngTrust::Unverified);
}

} // namespace quorvane
