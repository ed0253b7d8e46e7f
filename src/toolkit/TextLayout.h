#pragma once

#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/RichText.h"

namespace toolkit {

class Font;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// How a label's text is set: family, size, colour, box and wrapping.
struct TextStyle {
    std::string family;  // empty: the fallback family
    int size = 24;
    Color color = colors::black;
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign valign = VerticalAlign::Top;
    bool wrap = true;       // wrap at the box width; false lets lines run past it
    float lineSpacing = 1;  // multiple of the line height
    bool operator==(const TextStyle&) const = default;
};

// One placed character: its pen position in box coordinates (x right, y down from the box's top).
struct PlacedGlyph {
    char32_t cp = 0;
    float x = 0;
    float baseline = 0;
    int advance = 0;
    Font* font = nullptr;
    Color color;
};

// The characters of a text placed in a box, line by line.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

// Places `runs` in a box of `boxWidth` x `boxHeight` (alignment uses both; wrapping the width).
// Latin words wrap at spaces, Chinese text between any two characters; a word wider than the
// box breaks between characters.
TextLayout layoutText(const std::vector<TextRun>& runs, const TextStyle& style, float boxWidth,
                      float boxHeight);

// Width of the text with no wrapping (the widest line) and height when wrapped at `boxWidth`.
float preferredTextWidth(const std::vector<TextRun>& runs, const TextStyle& style);
float preferredTextHeight(const std::vector<TextRun>& runs, const TextStyle& style, float boxWidth);

}  // namespace toolkit
