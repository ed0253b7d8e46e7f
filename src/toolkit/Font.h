#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/FontLookup.h"

struct _TTF_Font;

namespace toolkit {

// One font family at one pixel size, with the fallback family standing in glyph by glyph; measuring
// and drawing both go through the face `faceFor` picks, so widths always match what is drawn.
class Font {
public:
    Font(std::string family, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return family_; }
    int size() const { return size_; }
    // True when the family is not installed and the whole text uses the fallback family.
    bool usesFallback() const { return primary_ == fallback_; }

    // Horizontal advance of one character in pixels (0 for a line break).
    int glyphAdvance(char32_t cp) const;
    // Sum of the advances of the characters.
    int measure(std::u32string_view text) const;
    int measureUtf8(std::string_view text) const;
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }

    // The face that draws `cp`: the family's own when it has the glyph, else the fallback's.
    _TTF_Font* faceFor(char32_t cp) const;

private:
    std::string family_;
    int size_;
    _TTF_Font* primary_ = nullptr;
    _TTF_Font* fallback_ = nullptr;
    int lineHeight_ = 0;
    int ascent_ = 0;
    mutable std::unordered_map<char32_t, int> advances_;
};

// Keeps the fonts in use, one per family and size, for the whole run (fonts are small and few).
class FontLibrary {
public:
    static FontLibrary& shared();
    FontLibrary();
    ~FontLibrary();

    Font& get(std::string_view family, int pixelSize);

    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 400;  // a size tag in outside text must not ask for giant glyphs

private:
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
};

}  // namespace toolkit
