#pragma once

#include "fs/RegularFile.h"
#include "images/PngChunks.h"

#include <hpdf.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// What the pass-through loader takes from a PNG file: a non-interlaced 8-bit gray, RGB or
// palette image without transparency, its compressed data to be embedded unchanged.
struct PngImageData {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0; // 0 gray, 2 RGB, 3 palette
    std::string palette;        // the PLTE chunk's bytes, palette images only
    std::string idat;           // the IDAT chunks' data, concatenated
};

// Parses and validates a whole PNG file (signature, chunk lengths, CRCs, IHDR values, PLTE,
// IDAT present). nullopt for anything the pass-through loader does not take or cannot trust.
// Only files that libpng, and so the library's own loader, reads without an error are taken;
// bytes after IEND are ignored, as libpng ignores them.
std::optional<PngImageData> ParsePngForPassThrough(std::string_view fileBytes);

// Reads the file and embeds it as an image XObject of doc. nullptr when the file is not
// taken (no regular file among them); then nothing has been added to the document and no
// library error was raised. The image holds no copy of its data: the data is read from the
// file again when the document is saved, and a save finding the file changed (device, inode,
// size or modification time) or gone fails with that image's error.
// nullptr also when the library fails to allocate mid-way; that error is then reported through
// the document's error callback, as the library's own loaders do.
// The image is drawn as any (HPDF_Page_DrawImage), but its entries are written only at the save:
// the library's getters (HPDF_Image_GetSize and the like) do not see them.
HPDF_Image LoadPngPassThrough(HPDF_Doc doc, const std::string& path);

// LoadPngPassThrough for a file the caller has open (GetState() Open): read through file, whose
// identity the image keeps for the save, at path. With PngTrust::Verified (the file's data was
// verified sound, and file has the identity verified) the checks that verification passed are
// not repeated.
HPDF_Image LoadPngPassThrough(HPDF_Doc doc, const RegularFile& file, const std::string& path,
                              PngTrust trust);

// The image of a file loaded before as loaded (a pass-through image of doc), when file, open, is
// still the file loaded then: what LoadPngPassThrough would give, without reading the file
// again. nullptr, with nothing added and no error, when loaded is no such image or the file has
// changed; nullptr also when the library fails to allocate, reported as LoadPngPassThrough does.
HPDF_Image ReloadPngPassThrough(HPDF_Doc doc, HPDF_Image loaded, const RegularFile& file);

// LoadPngPassThrough for a file already in memory: the same rules, the same results.
HPDF_Image EmbedPngPassThrough(HPDF_Doc doc, std::string_view fileBytes);

} // namespace quorvane
