#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/Font.h"

namespace render {

// Draws one line of text in `color` onto an RGBA picture (width x height), its left end at x and its
// top at y, with the faces that draw each character (the fallback where the family lacks one).
// Pixels outside the picture are skipped.
void drawTextLine(std::vector<uint8_t>& rgba, int width, int height, int x, int y, const toolkit::Font& font,
                  std::string_view text, uint8_t r, uint8_t g, uint8_t b);

}  // namespace render
