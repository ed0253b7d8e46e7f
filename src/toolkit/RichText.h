#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Color.h"

namespace toolkit {

// A stretch of text with one colour and size; line breaks stay inside as U'\n'.
struct TextRun {
    std::u32string text;
    std::optional<Color> color;  // none: the label's own colour
    std::optional<int> size;     // none: the label's own size
    bool operator==(const TextRun&) const = default;
};

// Splits label text into runs by its markup: <color=#RRGGBB> (or #RRGGBBAA) ... </color> and
// <size=N> ... </size>, nested in any order. A tag that is malformed or not one of these, and a
// closing tag with nothing open, is shown as plain text, so user text with '<' stays readable.
std::vector<TextRun> parseRichText(std::string_view text);

// The whole text as a single plain run (rich text turned off).
std::vector<TextRun> plainText(std::string_view text);

// The visible characters of the markup, without tags.
std::string stripRichText(std::string_view text);

}  // namespace toolkit
