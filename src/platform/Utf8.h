#pragma once

// Strict UTF-8 reading shared by the host's line feed and the text widgets.

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// The code point that starts at text[i], moving i past it; nothing (i unchanged) when the bytes there
// are not valid UTF-8: a stray or truncated sequence, an overlong form, a surrogate or a value past
// U+10FFFF.
std::optional<char32_t> readCodePoint(std::string_view text, std::size_t& i);

}  // namespace platform
