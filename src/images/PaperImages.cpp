#include "images/PaperImages.h"

#include "fs/RegularFile.h"
#include "images/PngDecoder.h"
#include "images/PngExtent.h"
#include "images/PngPassThrough.h"
#include "images/RawImageEmbedding.h"

#include <cerrno>
#include <cstdio>
#include <new>

namespace quorvane {

PaperImages::PaperImages(HPDF_Doc document, ImageLoader loader, bool share, LibraryErrorLog& errors,
                         std::vector<std::string>& failures)
    : document(document), loader(loader), share(share), errors(errors), failures(failures) {}

HPDF_Image PaperImages::Load(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (!share) {
        return LoadFile(path);
    }
    if (const auto found = loaded.find(path); found != loaded.end()) {
        return found->second;
    }
    HPDF_Image image = LoadFile(path);
    loaded.emplace(path, image);
    return image;
}

HPDF_Image PaperImages::LoadFile(const std::string& path) {
    // Opened before either loader runs, so that neither can wait on a FIFO; the verdict is that
    // of the file opened, which both loaders read.
    RegularFile file(path);
    switch (file.GetState()) {
    case RegularFile::State::OpenFailed: // as the library reports a file it cannot open
        return Fail(path, HPDF_FILE_OPEN_ERROR, static_cast<HPDF_STATUS>(file.OpenErrno()));
    case RegularFile::State::NotRegular: // as a folder always read: not a PNG file
        return Fail(path, HPDF_INVALID_PNG_IMAGE, 0);
    case RegularFile::State::Open:
        break;
    }
    const ImageVerdict verdict = Verdict(file);
    switch (verdict) {
    case ImageVerdict::Damaged:
    case ImageVerdict::NotRegular:
        return Fail(path, HPDF_INVALID_PNG_IMAGE, 0);
    case ImageVerdict::OutOfMemory:
        return Fail(path, HPDF_FAILD_TO_ALLOC_MEM, 0);
    case ImageVerdict::Unchecked:
    case ImageVerdict::Verified:
    case ImageVerdict::Cleared:
        break;
    }
    // A version decoded before: the pass-through loader refused it then, and the decoder's
    // image is copied.
    if (const auto found = decoded.find(file.Identity()); found != decoded.end()) {
        HPDF_Image image = CopyDecodedImage(document, found->second);
        if (errors.TakePending(document) || image == nullptr) {
            return Fail(path);
        }
        return image;
    }
    // A file the pass-through loader was seen to refuse goes straight to the decoder.
    if (loader == ImageLoader::PassThrough && verdict != ImageVerdict::Cleared) {
        HPDF_Image image = ReloadPngPassThrough(document, Recent(path), file);
        if (image == nullptr && !errors.HasPending()) {
            const PngTrust trust =
                verdict == ImageVerdict::Verified ? PngTrust::Verified : PngTrust::Unverified;
            image = LoadPngPassThrough(document, file, path, trust);
        }
        if (errors.TakePending(document)) {
            return Fail(path);
        }
        if (image != nullptr) {
            if (!share) { // shared images are found in loaded
                Remember(path, image);
            }
            return image;
        }
        // Not taken: decoded below.
    }
    if (!PngExtent(file)) { // refused before libpng reads a byte of its chunks
        return Fail(path, HPDF_INVALID_PNG_IMAGE, 0);
    }
    std::FILE* const stream = file.Stream();
    if (stream == nullptr) {
        return Fail(path, HPDF_FILE_OPEN_ERROR, static_cast<HPDF_STATUS>(errno));
    }
    const PngDecodeResult result = DecodePng(stream);
    switch (result.status) {
    case PngDecodeStatus::Corrupt:
        return Fail(path, HPDF_INVALID_PNG_IMAGE, 0);
    case PngDecodeStatus::TooLarge:
        return Fail(path, HPDF_FAILD_TO_ALLOC_MEM, 0);
    case PngDecodeStatus::Decoded:
        break;
    }
    HPDF_Image image = EmbedDecodedPng(document, result.image);
    if (errors.TakePending(document) || image == nullptr) {
        return Fail(path);
    }
    try {
        decoded.emplace(file.Identity(), image);
    } catch (const std::bad_alloc&) {
        // Decoded again when drawn again.
    }
    return image;
}

HPDF_Image PaperImages::Recent(const std::string& path) const {
    for (const auto& [recentPath, image] : recent) {
        if (recentPath == path) {
            return image;
        }
    }
    return nullptr;
}

void PaperImages::Remember(const std::string& path, HPDF_Image image) {
    recent[nextRecent] = {path, image};
    nextRecent = (nextRecent + 1) % recent.size();
}

// A pass-through file's data is verified before it is embedded.
ImageVerdict PaperImages::Verdict(const RegularFile& file) {
    if (loader == ImageLoader::PassThrough && verifier != nullptr) {
        return verifier->Verdict(file);
    }
    return ImageVerdict::Unchecked;
}

HPDF_Image PaperImages::Fail(const std::string& path, HPDF_STATUS errorNo, HPDF_STATUS detailNo) {
    errors.Report(errorNo, detailNo);
    errors.TakePending(document);
    return Fail(path);
}

HPDF_Image PaperImages::Fail(const std::string& path) {
    failures.push_back(path);
    return nullptr;
}

} // namespace quorvane
