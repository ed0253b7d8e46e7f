/*
 * Opens a family and the fallback at one pixel size, chooses between the two faces for each
 * character and adds up widths from cached advances. FontLibrary starts SDL_ttf before it opens a
 * font and hands out one shared Font per family and size. A missing fallback makes the Font
 * constructor throw even when the family itself is installed.
 */
#include "toolkit/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/Utf8.h"

namespace toolkit {

namespace {

TTF_Font* openFace(const FontFile& file, int size) {
    TTF_Font* face = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    if (face == nullptr) {
        throw std::runtime_error("cannot open font " + file.path + ": " + TTF_GetError());
    }
    return face;
}

}  // namespace

Font::Font(std::string family, int pixelSize) : family_(std::move(family)), size_(pixelSize) {
    const FontFile& fallbackFile = fallbackFontFile();
    fallback_ = openFace(fallbackFile, size_);
    const FontFile own = findFontFile(family_);
    if (own.path.empty() || own == fallbackFile) {
        // Sharing the pointer marks the case of a single face: faceFor then skips the glyph test,
        // and the destructor closes the face once.
        primary_ = fallback_;
    } else {
        primary_ = openFace(own, size_);
    }
    // The larger value of the two faces leaves room for lines that mix them: skips of 30 and 34
    // give 34.
    lineHeight_ = std::max(TTF_FontLineSkip(primary_), TTF_FontLineSkip(fallback_));
    ascent_ = std::max(TTF_FontAscent(primary_), TTF_FontAscent(fallback_));
}

Font::~Font() {
    if (primary_ != fallback_) {
        TTF_CloseFont(primary_);
    }
    TTF_CloseFont(fallback_);
}

_TTF_Font* Font::faceFor(char32_t cp) const {
    if (primary_ == fallback_ || TTF_GlyphIsProvided32(primary_, cp)) {
        return primary_;
    }
    // When neither face has the glyph, the family's own is returned.
    return TTF_GlyphIsProvided32(fallback_, cp) ? fallback_ : primary_;
}

int Font::glyphAdvance(char32_t cp) const {
    if (cp == U'\n' || cp == U'\r') {
        return 0;
    }
    if (auto it = advances_.find(cp); it != advances_.end()) {
        return it->second;
    }
    int advance = 0;
    if (TTF_GlyphMetrics32(faceFor(cp), cp, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        advance = 0;
    }
    advances_.emplace(cp, advance);
    return advance;
}

int Font::measure(std::u32string_view text) const {
    int width = 0;
    for (char32_t cp : text) {
        // Line breaks add 0, so "ab\ncd" at 10 pixels a letter measures 40, as if it were one
        // line.
        width += glyphAdvance(cp);
    }
    return width;
}

int Font::measureUtf8(std::string_view text) const {
    return measure(decodeUtf8(text));
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    // Faces must be closed while SDL_ttf still runs; left to the member's own destruction, they
    // would be closed after TTF_Quit.
    fonts_.clear();
    TTF_Quit();
}

Font& FontLibrary::get(std::string_view family, int pixelSize) {
    // Clamped before the key is made, so sizes 900 and 400 share one font.
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    std::string name = family.empty() ? std::string(kFallbackFamily) : std::string(family);
    auto key = std::make_pair(name, pixelSize);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        it = fonts_.emplace(key, std::make_unique<Font>(std::move(name), pixelSize)).first;
    }
    return *it->second;
}

}  // namespace toolkit
