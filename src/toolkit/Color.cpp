/*
 * Parses "#" followed by six or eight hex digits of either case into a Color, and returns nullopt
 * for anything else.
 */
#include "toolkit/Color.h"

namespace toolkit {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::parseHex(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        return std::nullopt;
    }
    // Alpha starts at 255, so the six-digit form is opaque.
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i + 1 < text.size(); i += 2, ++k) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // Two digits make one channel: "80" gives 8 * 16 + 0 = 128.
        channels[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace toolkit
