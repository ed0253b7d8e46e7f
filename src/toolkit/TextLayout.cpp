/*
 * Turns rich-text runs into positioned glyphs in three passes: the runs are flattened into one
 * array of characters with font, colour and advance, the array is cut into lines by index, and the
 * lines are then placed. Vertical alignment needs the total height, so all lines are measured
 * before the first glyph is placed. The preferred-size functions run the same passes and keep one
 * number, so a measured height agrees with a layout made at the same width.
 */
#include "toolkit/TextLayout.h"

#include <algorithm>
#include <limits>

#include "toolkit/Font.h"

namespace toolkit {

namespace {

struct Item {
    char32_t cp;
    Font* font;
    Color color;
    int advance;
};

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Characters after which a line may break even without a space (CJK scripts and fullwidth forms).
bool breaksFreely(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x20000 && c <= 0x3FFFF);
}

std::vector<Item> itemsOf(const std::vector<TextRun>& runs, const TextStyle& style) {
    std::vector<Item> items;
    FontLibrary& fonts = FontLibrary::shared();
    for (const TextRun& run : runs) {
        Font& font = fonts.get(style.family, run.size.value_or(style.size));
        const Color color = run.color.value_or(style.color);
        for (char32_t cp : run.text) {
            if (cp == U'\r') {
                // Dropping carriage returns makes a CR LF pair count as one line break.
                continue;
            }
            // Newlines stay in the array because breakLines needs them; lines end before them, so
            // their advance is never added.
            items.push_back({cp, &font, color, font.glyphAdvance(cp)});
        }
    }
    return items;
}

struct Line {
    size_t begin;
    size_t end;  // past the last item drawn
    float width;
};

// Greedy breaking that remembers the last place the line could end. With advances of 10 and
// maxWidth 50, "aaa bbb" overflows at the second b (50 + 10 > 50), so the line ends at the space
// with width 30 and the next one starts at the first b.
std::vector<Line> breakLines(const std::vector<Item>& items, float maxWidth) {
    std::vector<Line> lines;
    size_t begin = 0;
    // Every pass ends one line and moves `begin` forward (a line break, a wrap, or the end).
    while (true) {
        float width = 0;
        size_t i = begin;
        size_t lastBreak = std::numeric_limits<size_t>::max();  // end of the line if broken there
        float widthAtBreak = 0;
        size_t next = items.size();
        bool ended = false;
        for (; i < items.size(); ++i) {
            const Item& it = items[i];
            if (it.cp == U'\n') {
                lines.push_back({begin, i, width});
                next = i + 1;
                ended = true;
                break;
            }
            // Spaces may hang over the edge without causing a wrap. The test i > begin keeps at
            // least one character on a line, so a box narrower than a glyph cannot stall the loop.
            if (width + it.advance > maxWidth && i > begin && !isSpace(it.cp)) {
                if (lastBreak != std::numeric_limits<size_t>::max()) {
                    lines.push_back({begin, lastBreak, widthAtBreak});
                    next = lastBreak;
                } else {
                    lines.push_back({begin, i, width});
                    next = i;
                }
                // Spaces at a wrap are not carried to the next line.
                while (next < items.size() && isSpace(items[next].cp)) {
                    ++next;
                }
                ended = true;
                break;
            }
            if (isSpace(it.cp)) {
                // A break at a space falls before it, so the space adds nothing to the line's
                // width; a freely breaking character stays on the line, hence i + 1 below.
                lastBreak = i;
                widthAtBreak = width;
            }
            width += it.advance;
            if (breaksFreely(it.cp)) {
                lastBreak = i + 1;
                widthAtBreak = width;
            }
        }
        if (!ended) {
            // This line may be empty, after a trailing newline or for a text with no characters,
            // so the result holds at least one line.
            lines.push_back({begin, items.size(), width});
            break;
        }
        begin = next;
    }
    return lines;
}

float lineHeightOf(const std::vector<Item>& items, const Line& line, const TextStyle& style, int* ascent) {
    int height = 0;
    int asc = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
        height = std::max(height, items[i].font->lineHeight());
        asc = std::max(asc, items[i].font->ascent());
    }
    if (height == 0) {
        // An empty line still takes the height of the label's own font.
        Font& font = FontLibrary::shared().get(style.family, style.size);
        height = font.lineHeight();
        asc = font.ascent();
    }
    *ascent = asc;
    return static_cast<float>(height);
}

}  // namespace

TextLayout layoutText(const std::vector<TextRun>& runs, const TextStyle& style, float boxWidth,
                      float boxHeight) {
    const std::vector<Item> items = itemsOf(runs, style);
    // An infinite limit makes the overflow test fail for any width, leaving newlines as the only
    // line ends.
    const float maxWidth = style.wrap ? boxWidth : std::numeric_limits<float>::infinity();
    const std::vector<Line> lines = breakLines(items, maxWidth);
    TextLayout layout;
    layout.lines = static_cast<int>(lines.size());
    std::vector<float> heights;
    std::vector<int> ascents;
    for (const Line& line : lines) {
        int asc = 0;
        // Spacing scales the line's height but not its ascent: with height 30, ascent 24 and
        // spacing 2 the line takes 60, and its baseline stays 24 below its top.
        heights.push_back(lineHeightOf(items, line, style, &asc) * style.lineSpacing);
        ascents.push_back(asc);
        layout.width = std::max(layout.width, line.width);
    }
    for (float h : heights) {
        layout.height += h;
    }
    float y = 0;
    if (style.valign == VerticalAlign::Middle) {
        // Text taller than the box gives a negative start and sticks out equally at both ends: box
        // 40 and text 60 give y = -10.
        y = (boxHeight - layout.height) / 2;
    } else if (style.valign == VerticalAlign::Bottom) {
        y = boxHeight - layout.height;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = 0;
        if (style.align == HorizontalAlign::Center) {
            x = (boxWidth - line.width) / 2;
        } else if (style.align == HorizontalAlign::Right) {
            x = boxWidth - line.width;
        }
        const float baseline = y + static_cast<float>(ascents[l]);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            layout.glyphs.push_back({it.cp, x, baseline, it.advance, it.font, it.color});
            x += static_cast<float>(it.advance);
        }
        y += heights[l];
    }
    return layout;
}

float preferredTextWidth(const std::vector<TextRun>& runs, const TextStyle& style) {
    TextStyle noWrap = style;
    noWrap.wrap = false;
    // The zero box only shifts glyph positions, which are thrown away; the width comes from the
    // advances alone.
    return layoutText(runs, noWrap, 0, 0).width;
}

float preferredTextHeight(const std::vector<TextRun>& runs, const TextStyle& style, float boxWidth) {
    return layoutText(runs, style, boxWidth, 0).height;
}

}  // namespace toolkit
