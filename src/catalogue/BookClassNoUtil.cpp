/*
 * Holds the class list and chosen letter for the class browser, places its cells and shortens
 * texts. Fitting has two stages: the overload taking font, size and width cuts by summed glyph
 * widths alone, and the overload taking a Text then checks that cut against the real line breaks
 * of the box.
 */
#include "catalogue/BookClassNoUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/RunState.h"
#include "toolkit/Font.h"
#include "toolkit/Utf8.h"

namespace {

// Registered during static initialisation, so the class list and letter of one run do not carry
// over to the next.
const bool kForgetsWithTheRun = engine::addRunStateReset(&BookClassNoUtil::reset);

}  // namespace

// Half heights appear because positions are centres. A first row 80 high sits at y = -40 - 16 =
// -56; a row 120 high below it sits at -56 - (80 + 120) / 2 - 16 = -172, which leaves 16 between
// their edges.
engine::Vector3 BookClassNoUtil::modelPos(int column, const std::optional<Cell>& previous, float height) {
    const float x = column == 0 ? posLeft : posRigth;
    if (!previous)
        return {x, -height / 2 - gap, 0};
    if (column == 1)
        return {x, previous->position.y, 0};
    return {x, previous->position.y - (previous->height + height) / 2 - gap, 0};
}

int BookClassNoUtil::GetFontlen(std::string_view fontType, int size, std::string_view str) {
    return toolkit::FontLibrary::shared().get(fontType, size).measureUtf8(str);
}

std::string BookClassNoUtil::getValue(toolkit::Text& text, int maxLine, const std::string& input, int& line) {
    float width = 0;
    if (auto* rect = dynamic_cast<const engine::RectTransform*>(&text.transform()))
        width = rect->rect().width;
    std::string fitted = getValue(text.font, text.fontSize, width, maxLine, input, line);
    if (line < maxLine || fitted.size() < 3 || fitted.compare(fitted.size() - 3, 3, "...") != 0)
        return fitted;
    // Lines break between whole characters, so the width rule can leave the ellipsis a line too
    // low: drop characters until the text wraps into maxLine lines in this very box.
    const std::string before = text.text();
    // One character gives the height of a single line, the unit for the wrap test below.
    text.setText("图");
    const float lineHeight = text.preferredHeight();
    std::u32string kept = toolkit::decodeUtf8(fitted.substr(0, fitted.size() - 3));
    for (;;) {
        fitted = toolkit::encodeUtf8(kept) + "...";
        text.setText(fitted);
        // The half unit absorbs rounding. An empty text also ends the loop, so pop_back never
        // meets an empty string and the result is at least the ellipsis.
        if (kept.empty() || text.preferredHeight() <= lineHeight * static_cast<float>(maxLine) + 0.5f)
            break;
        kept.pop_back();
    }
    text.setText(before);
    return fitted;
}

std::string BookClassNoUtil::getValue(std::string_view font, int fontSize, float boxWidth, int maxLine,
                                      const std::string& input, int& line) {
    line = 1;
    const int w = GetFontlen(font, fontSize, input);
    const float capacity = boxWidth * static_cast<float>(maxLine);
    if (static_cast<float>(w) <= capacity) {
        // A text 150 wide in a box 100 wide gives 1 + 1 = 2 lines.
        line = boxWidth > 0 ? static_cast<int>(static_cast<float>(w) / boxWidth) + 1 : 1;
        return input;
    }
    line = maxLine;
    const std::u32string chars = toolkit::decodeUtf8(input);
    // Starts from a guess of one font size per character, less three, to save measuring from the
    // first one. With width 200, two lines and size 20, e is 20 and 17 characters are kept at
    // once. If each is 20 wide, the loop adds two more and stops at 19, where only 20 of the 400
    // remain.
    const int e = fontSize > 0 ? static_cast<int>(capacity) / fontSize : 0;
    const size_t head = e - 3 > 0 ? std::min(static_cast<size_t>(e - 3), chars.size()) : 0;
    std::u32string kept = chars.substr(0, head);
    for (size_t i = static_cast<size_t>(std::max(e - 3, 0)); i < chars.size(); ++i) {
        const int used = GetFontlen(font, fontSize, toolkit::encodeUtf8(kept));
        if (2.0f * static_cast<float>(fontSize) > capacity - static_cast<float>(used))
            break;
        kept.push_back(chars[i]);
    }
    return toolkit::encodeUtf8(kept) + "...";
}

void BookClassNoUtil::reset() {
    classNoJson.reset();
    clasNoValue.clear();
}
