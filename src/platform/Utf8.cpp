/*
 * Decodes one UTF-8 sequence per call: the lead byte fixes the length and the smallest value
 * allowed, and the index moves only after every check has passed.
 */
#include "platform/Utf8.h"

namespace platform {

std::optional<char32_t> readCodePoint(std::string_view text, std::size_t& i) {
    if (i >= text.size()) {
        return std::nullopt;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // i + extra is the last byte's index: a text ending in E2 82, read from E2, needs one byte
    // more and fails.
    if (i + extra >= text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    i += extra + 1;
    return cp;
}

}  // namespace platform
