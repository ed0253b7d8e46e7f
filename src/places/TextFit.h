#pragma once

#include <string>
#include <string_view>

namespace toolkit {
class Font;
}

// A text broken into lines of at most `width` pixels in `font`, kept to `maxLines` lines (the last
// shown line ends in "..." when text is left over), with the number of lines the whole text needs.
struct FittedText {
    std::string text;  // lines joined by '\n'
    int lines = 0;     // lines of the whole text (at least 1)
};
FittedText fitText(std::string_view text, const toolkit::Font& font, float width, int maxLines);
