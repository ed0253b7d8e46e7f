#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace render {

// A picture's file bytes made into a JPEG of at most `maxSide` pixels a side (scaled down, never
// up) at `quality` (1-100); none when the bytes are not a picture or cannot be encoded.
std::optional<std::string> shrinkToJpeg(std::string_view bytes, int maxSide, int quality);

}  // namespace render
