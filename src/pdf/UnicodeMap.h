#pragma once

#include <hpdf.h>

#include <string>

namespace quorvane {

// The ToUnicode map of a font in the library's "UTF-8" encoding, whose two-byte codes are
// the texts' UTF-16 code units. Every code of the Basic Multilingual Plane maps to itself,
// surrogates excepted; one "bfrange" line per high byte, at most 100 lines per block.
std::string IdentityUnicodeMap();

// libHaru 2.3.0 gives such a font, as its ToUnicode map, its encoding CMap ("begincidrange"
// lines, which a ToUnicode map may not hold; readers warn and fall back to guessing). This
// rewrites that stream with IdentityUnicodeMap. False when the font has no such stream.
bool RewriteUnicodeMap(HPDF_Font font);

} // namespace quorvane
