#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// A font file on disk and the face index inside it (collections hold several faces).
struct FontFile {
    std::string path;
    int index = 0;
    std::string family;  // the family the file answers to
    bool operator==(const FontFile&) const = default;
};

// The family used for text whose own family is missing or lacks a glyph (covers Chinese).
inline constexpr std::string_view kFallbackFamily = "WenQuanYi Micro Hei";

// Finds the installed font file of `family` through fontconfig. Gives an empty path when the
// system has no face of that family: fontconfig's nearest substitute is not accepted, so the
// caller decides the fallback.
FontFile findFontFile(std::string_view family);

// The file of the fallback family; throws std::runtime_error when even that is not installed.
const FontFile& fallbackFontFile();

}  // namespace toolkit
