#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/Sprite.h"

namespace render {

// Decodes a picture file's bytes (PNG, JPEG, GIF, BMP or WebP) into a sprite over the whole picture.
// Gives none when the bytes are not such a picture (an error page, say) or declare one larger than
// the limits of PictureSize.h.
std::shared_ptr<toolkit::Sprite> decodePicture(std::string_view bytes);

// Reads a picture file from disk; none when it is missing or unreadable.
std::shared_ptr<toolkit::Sprite> loadPicture(const std::string& path);

// Encodes RGBA pixels as PNG file bytes (tests serve these as downloads).
std::string encodePng(int width, int height, const uint8_t* rgba);

}  // namespace render
