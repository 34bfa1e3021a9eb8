#pragma once

// The fonts of a paper's texts: the library's CID fonts and Helvetica, which the reader must
// have, or subsets of TrueType fonts embedded in the file, which every reader can draw.

#include "pdf/LibraryErrors.h"

#include <hpdf.h>

#include <string>
#include <vector>

namespace quorvane {

// Which font a text is drawn in.
enum class PaperFontRole {
    Title,      // title block
    Mark,       // question numbers and difficulty stars
    PageNumber, // below the bottom rule
};

// A TrueType font embedded in place of one of the library's CID fonts.
struct EmbeddedFace {
    const char* family;   // as fontconfig names it
    const char* style;    // as fontconfig names it
    const char* fileName; // its file in a font folder given by the user
};

// NanumGothic Bold for the title and the page numbers (a reader without fonts cannot draw
// Helvetica either), NanumGothicCoding Bold (which holds the stars) for marks.
const EmbeddedFace& EmbeddedFaceOf(PaperFontRole role);

// The files of both embedded fonts, or why one cannot be had.
struct PaperFontFiles {
    std::string titleFont;
    std::string markFont;
    std::string problem; // empty when both were found; else one line for the user
};

// Finds both fonts: with a fontFolder, the files of EmbeddedFace::fileName in it (a missing
// or unreadable file is a problem, nothing else is searched); without one, through fontconfig
// by family and style. A file found must pass CheckTrueTypeFile.
PaperFontFiles FindPaperFonts(const std::string& fontFolder);

// Loads both files into a scratch document, as Embed does, and frees it: false, with problem
// naming the file, when either is refused (by CheckTrueTypeFile or by the library). Prints
// nothing.
bool LoadPaperFontsTrial(const PaperFontFiles& files, std::string& problem);

// The fonts one document draws its Korean texts in, and the encoding of those texts.
class PaperFonts {
public:
    // Registers the library's UTF-8 encodings and loads both files with embedding. False
    // when the library refuses one (its error has been reported through errors); problem
    // then names the file. Without a successful call, the CID fonts are used.
    bool Embed(HPDF_Doc document, const PaperFontFiles& files, LibraryErrorLog& errors,
               std::string& problem);

    bool Embedded() const { return embedded; }
    // To be called with each font got: gives an embedded font, once, the ToUnicode map that
    // libHaru 2.3.0 gets wrong (UnicodeMap.h). Nothing for the library's own fonts.
    void FinishFont(HPDF_Font font);
    // The name and encoding to ask HPDF_GetFont for; Helvetica's encoding is nullptr, the
    // library's default.
    const char* FontName(PaperFontRole role) const;
    const char* Encoding(PaperFontRole role) const;
    // A CP949 text as the font's encoding takes it: unchanged for the library's own fonts,
    // UTF-8 for the embedded ones (a byte CP949 cannot decode becomes U+FFFD).
    std::string Text(const std::string& cp949) const;

private:
    bool embedded = false;
    std::string titleFontName;
    std::string markFontName;
    std::vector<HPDF_Font> finishedFonts;
};

} // namespace quorvane
