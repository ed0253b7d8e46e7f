#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolkit {

// An RGBA colour of a widget, 8 bits a channel.
struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    static constexpr Color rgb(uint32_t hex) {
        return Color{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
                     static_cast<uint8_t>(hex), 255};
    }
    // Parses "#RRGGBB" or "#RRGGBBAA"; anything else gives no colour.
    static std::optional<Color> parseHex(std::string_view text);

    // Multiplies channel by channel, as a tint over a picture.
    Color operator*(Color o) const {
        return Color{static_cast<uint8_t>(r * o.r / 255), static_cast<uint8_t>(g * o.g / 255),
                     static_cast<uint8_t>(b * o.b / 255), static_cast<uint8_t>(a * o.a / 255)};
    }
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color white{255, 255, 255, 255};
inline constexpr Color black{0, 0, 0, 255};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace colors

}  // namespace toolkit
