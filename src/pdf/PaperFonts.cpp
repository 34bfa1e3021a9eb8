#include "pdf/PaperFonts.h"

#include "pdf/FontLocator.h"
#include "layout/PaperStyle.h"
#include "pdf/TrueTypeCheck.h"
#include "pdf/UnicodeMap.h"
#include "fs/RegularFile.h"
#include "json/CodePage949.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

namespace quorvane {

namespace {

constexpr EmbeddedFace kTitleFace{"NanumGothic", "Bold", "NanumGothicBold.ttf"};
constexpr EmbeddedFace kMarkFace{"NanumGothicCoding", "Bold", "NanumGothicCodingBold.ttf"};

// Where the system names each open descriptor of the process by number.
constexpr char kOpenDescriptorFolder[] = "/proc/self/fd";

// Texts of the embedded fonts are UTF-8, which the library maps to Unicode code points.
constexpr char kUtf8Encoding[] = "UTF-8";

std::string Describe(const EmbeddedFace& face) {
    return std::string(face.family) + " " + face.style;
}

std::string LoadProblem(const std::string& path, const std::string& why) {
    return "cannot load the font file " + path + ": " + why;
}

// The font's file, or a problem line.
std::optional<std::string> Locate(const EmbeddedFace& face, const std::string& fontFolder,
                                  std::string& problem) {
    std::optional<std::string> path;
    if (!fontFolder.empty()) {
        path = fontFolder + "/" + face.fileName;
        if (access(path->c_str(), R_OK) != 0) {
            problem = "cannot find the font " + Describe(face) + ": no readable file " + *path;
            return std::nullopt;
        }
    } else if (!(path = FindTrueTypeFont(face.family, face.style))) {
        problem = "cannot find the font " + Describe(face) +
                  " through fontconfig (the Debian package fonts-nanum provides it)";
        return std::nullopt;
    }
    std::string why;
    if (!CheckTrueTypeFile(*path, why)) {
        problem = LoadProblem(*path, why);
        return std::nullopt;
    }
    return path;
}

// The path under which the library opens the file already open as descriptor: the same file
// that was checked, whatever has been renamed into its place since.
std::string DescriptorPath(int descriptor) {
    return std::string(kOpenDescriptorFolder) + "/" + std::to_string(descriptor);
}

// Loads one file with embedding; the library's name for the font, or empty with problem set.
// The bytes the library reads are those just checked: it is handed the descriptor they were
// read from where the system offers one by path, else the path itself.
std::string Load(HPDF_Doc document, const std::string& path, LibraryErrorLog& errors,
                 std::string& problem) {
    const RegularFile file(path);
    std::string why;
    if (!CheckTrueTypeFile(file, why)) {
        problem = LoadProblem(path, why);
        return {};
    }
    const std::string libraryPath =
        access(kOpenDescriptorFolder, X_OK) == 0 ? DescriptorPath(file.Descriptor()) : path;
    problem = LoadProblem(path, "the PDF library refuses it");
    const char* name = HPDF_LoadTTFontFromFile(document, libraryPath.c_str(), HPDF_TRUE);
    if (errors.TakePending(document) || name == nullptr) {
        return {};
    }
    problem.clear();
    return name;
}

// Records the library's errors of a trial load without printing them.
void RecordTrialError(HPDF_STATUS, HPDF_STATUS, void* userData) {
    static_cast<LibraryErrorLog*>(userData)->Record();
}

} // namespace

const EmbeddedFace& EmbeddedFaceOf(PaperFontRole role) {
    return role == PaperFontRole::Mark ? kMarkFace : kTitleFace;
}

PaperFontFiles FindPaperFonts(const std::string& fontFolder) {
    PaperFontFiles files;
    if (std::optional<std::string> title = Locate(kTitleFace, fontFolder, files.problem)) {
        files.titleFont = std::move(*title);
    } else {
        return files;
    }
    if (std::optional<std::string> mark = Locate(kMarkFace, fontFolder, files.problem)) {
        files.markFont = std::move(*mark);
    }
    return files;
}

bool LoadPaperFontsTrial(const PaperFontFiles& files, std::string& problem) {
    LibraryErrorLog quiet;
    const DocumentHandle document(HPDF_New(&RecordTrialError, &quiet));
    if (!document) {
        problem = "the PDF library cannot make a document to load the fonts in";
        return false;
    }
    PaperFonts fonts;
    return fonts.Embed(document.get(), files, quiet, problem);
}

bool PaperFonts::Embed(HPDF_Doc document, const PaperFontFiles& files, LibraryErrorLog& errors,
                       std::string& problem) {
    HPDF_UseUTFEncodings(document);
    if (errors.TakePending(document)) {
        problem = "the PDF library has no UTF-8 encoding";
        return false;
    }
    std::string title = Load(document, files.titleFont, errors, problem);
    if (title.empty()) {
        return false;
    }
    std::string mark = Load(document, files.markFont, errors, problem);
    if (mark.empty()) {
        return false;
    }
    titleFontName = std::move(title);
    markFontName = std::move(mark);
    embedded = true;
    return true;
}

void PaperFonts::FinishFont(HPDF_Font font) {
    if (!embedded || font == nullptr ||
        std::find(finishedFonts.begin(), finishedFonts.end(), font) != finishedFonts.end()) {
        return;
    }
    if (RewriteUnicodeMap(font)) {
        finishedFonts.push_back(font);
    }
}

const char* PaperFonts::FontName(PaperFontRole role) const {
    if (embedded) {
        return role == PaperFontRole::Mark ? markFontName.c_str() : titleFontName.c_str();
    }
    switch (role) {
    case PaperFontRole::Title:
        return kTitleFont;
    case PaperFontRole::Mark:
        return kMarkFont;
    case PaperFontRole::PageNumber:
        break;
    }
    return kPageNumberFont;
}

const char* PaperFonts::Encoding(PaperFontRole role) const {
    if (embedded) {
        return kUtf8Encoding;
    }
    return role == PaperFontRole::PageNumber ? nullptr : kKoreanEncoding;
}

std::string PaperFonts::Text(const std::string& cp949) const {
    return embedded ? EncodeUtf8(DecodeCp949(cp949)) : cp949;
}

} // namespace quorvane
