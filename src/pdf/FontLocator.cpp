#include "pdf/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace quorvane {

namespace {

// Fonts that libHaru loads from a file: TrueType outlines, the first face of the file.
constexpr char kTrueTypeFormat[] = "TrueType";
constexpr int kFirstFace = 0;

struct ConfigDestroyer {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDestroyer {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDestroyer {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDestroyer {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

const FcChar8* FcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

} // namespace

std::optional<std::string> FindTrueTypeFont(const std::string& family, const std::string& style) {
    // A configuration of its own per look-up: no process-wide state, and the environment of
    // this moment decides which fonts exist.
    const std::unique_ptr<FcConfig, ConfigDestroyer> config(FcInitLoadConfigAndFonts());
    if (!config) {
        return std::nullopt;
    }
    const std::unique_ptr<FcPattern, PatternDestroyer> pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family)) ||
        !FcPatternAddString(pattern.get(), FC_STYLE, FcText(style)) ||
        !FcPatternAddString(pattern.get(), FC_FONTFORMAT,
                            reinterpret_cast<const FcChar8*>(kTrueTypeFormat))) {
        return std::nullopt;
    }
    const std::unique_ptr<FcObjectSet, ObjectSetDestroyer> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr));
    if (!objects) {
        return std::nullopt;
    }
    // Listing, unlike matching, gives only fonts that have every value asked for.
    const std::unique_ptr<FcFontSet, FontSetDestroyer> fonts(
        FcFontList(config.get(), pattern.get(), objects.get()));
    if (!fonts) {
        return std::nullopt;
    }
    // Several copies (a system one and a user one, say): the first path in byte order, so
    // that every run takes the same file.
    std::optional<std::string> found;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = kFirstFace;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) == FcResultMatch &&
            index != kFirstFace) {
            continue;
        }
        std::string path(reinterpret_cast<const char*>(file));
        if (!found || path < *found) {
            found = std::move(path);
        }
    }
    return found;
}

} // namespace quorvane
