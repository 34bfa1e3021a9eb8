#include "paper/PaperImages.h"

#include "fs/RegularFile.h"
#include "paper/PngCheck.h"
#include "paper/PngPassThrough.h"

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
    switch (Verdict(path)) {
    case ImageVerdict::Damaged:
    case ImageVerdict::NotRegular:
        return Refuse(path, HPDF_INVALID_PNG_IMAGE);
    case ImageVerdict::OutOfMemory:
        return Refuse(path, HPDF_FAILD_TO_ALLOC_MEM);
    case ImageVerdict::Unchecked:
    case ImageVerdict::Cleared:
        break;
    }
    if (loader == ImageLoader::PassThrough) {
        HPDF_Image image = LoadPngPassThrough(document, path);
        if (errors.TakePending(document)) {
            return Fail(path);
        }
        if (image != nullptr) {
            return image;
        }
        // Not taken: the library's loader reads everything else.
    }
    switch (CheckPngFile(path)) {
    case PngFileState::Corrupt:
        errors.Report(HPDF_INVALID_PNG_IMAGE, 0);
        errors.TakePending(document);
        return Fail(path);
    case PngFileState::TooLarge:
        errors.Report(HPDF_FAILD_TO_ALLOC_MEM, 0);
        errors.TakePending(document);
        return Fail(path);
    case PngFileState::CannotOpen: // the library reports the failed open with its errno
    case PngFileState::Decodable:
        break;
    }
    HPDF_Image image = HPDF_LoadPngImageFromFile(document, path.c_str());
    if (errors.TakePending(document) || image == nullptr) {
        return Fail(path);
    }
    return image;
}

// A FIFO or device would make a loader's open wait for a writer; a pass-through file's data is
// verified before it is embedded.
ImageVerdict PaperImages::Verdict(const std::string& path) {
    if (loader == ImageLoader::PassThrough && verifier != nullptr) {
        return verifier->Verdict(path);
    }
    return StatFile(path).kind == FileKind::Other ? ImageVerdict::NotRegular
                                                  : ImageVerdict::Unchecked;
}

// Reported as the library reports a file it refuses: its line, with detail 0.
HPDF_Image PaperImages::Refuse(const std::string& path, HPDF_STATUS errorNo) {
    errors.Report(errorNo, 0);
    errors.TakePending(document);
    return Fail(path);
}

HPDF_Image PaperImages::Fail(const std::string& path) {
    failures.push_back(path);
    return nullptr;
}

} // namespace quorvane
