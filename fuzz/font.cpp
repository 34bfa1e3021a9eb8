// Feeds arbitrary bytes to the TrueType check. Bytes it takes are loaded by the PDF library
// with embedding, as a paper loads its fonts, and a text of Latin letters, Hangul and stars is
// measured, drawn and saved to memory: whatever the check takes, the library must load or
// refuse without reading out of bounds, dividing by zero or crashing.
#include "pdf/TrueTypeCheck.h"

#include <hpdf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Library errors are an ordinary outcome here: a font the check takes may still be refused.
void IgnoreLibraryError(HPDF_STATUS /*errorNo*/, HPDF_STATUS /*detailNo*/, void* /*userData*/) {}

struct Document {
    HPDF_Doc doc = HPDF_New(&IgnoreLibraryError, nullptr);
    ~Document() { HPDF_Free(doc); }
};

struct MemoryFile {
    int fd = memfd_create("font", MFD_CLOEXEC);
    ~MemoryFile() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// "Aa 가힣 ★☆" in UTF-8.
constexpr char kSample[] = "Aa \xEA\xB0\x80\xED\x9E\xA3 \xE2\x98\x85\xE2\x98\x86";

void LoadAndDraw(std::string_view bytes) {
    const MemoryFile file;
    if (file.fd < 0 ||
        write(file.fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        return;
    }
    const Document document;
    if (document.doc == nullptr) {
        return;
    }
    HPDF_UseUTFEncodings(document.doc);
    const std::string path = "/proc/self/fd/" + std::to_string(file.fd);
    const char* name = HPDF_LoadTTFontFromFile(document.doc, path.c_str(), HPDF_TRUE);
    if (name == nullptr) {
        return;
    }
    HPDF_Font font = HPDF_GetFont(document.doc, name, "UTF-8");
    HPDF_Page page = HPDF_AddPage(document.doc);
    if (font == nullptr || page == nullptr) {
        return;
    }
    HPDF_Page_SetFontAndSize(page, font, 12);
    HPDF_Page_TextWidth(page, kSample);
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, 10, 10, kSample);
    HPDF_Page_EndText(page);
    HPDF_SaveToStream(document.doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (quorvane::CheckTrueTypeBytes(bytes, why)) {
        LoadAndDraw(bytes);
    }
    return 0;
}
