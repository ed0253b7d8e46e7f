/*
 * Breaks text greedily, one code point at a time, by summed glyph advances, then joins the lines
 * that may be shown. The whole text is broken before any cut, so the reported line count does not
 * depend on maxLines.
 */
#include "places/TextFit.h"

#include <vector>

#include "toolkit/Font.h"
#include "toolkit/Utf8.h"

FittedText fitText(std::string_view text, const toolkit::Font& font, float width, int maxLines) {
    std::vector<std::u32string> lines(1);
    int lineWidth = 0;
    for (char32_t cp : toolkit::decodeUtf8(text)) {
        if (cp == U'\n') {
            lines.emplace_back();
            lineWidth = 0;
            continue;
        }
        const int advance = font.glyphAdvance(cp);
        // With width 100 and advances of 40, the third glyph would reach 120 and starts a new
        // line. A glyph wider than the box still goes on an empty line, so it causes no blank
        // line.
        if (lineWidth + advance > width && !lines.back().empty()) {
            lines.emplace_back();
            lineWidth = 0;
        }
        lines.back() += cp;
        lineWidth += advance;
    }
    FittedText out;
    out.lines = static_cast<int>(lines.size());
    // A maxLines of zero or less means no limit.
    const size_t shown = maxLines > 0 && lines.size() > static_cast<size_t>(maxLines) ? static_cast<size_t>(maxLines)
                                                                                      : lines.size();
    for (size_t i = 0; i < shown; ++i) {
        std::u32string line = lines[i];
        if (i + 1 == shown && shown < lines.size()) {
            // Room for the ellipsis on the last line shown.
            const int dots = font.measure(U"...");
            // In a very narrow box the line can empty completely, leaving just the dots.
            while (!line.empty() && font.measure(line) + dots > width)
                line.pop_back();
            line += U"...";
        }
        if (i > 0)
            out.text += '\n';
        out.text += toolkit::encodeUtf8(line);
    }
    return out;
}
