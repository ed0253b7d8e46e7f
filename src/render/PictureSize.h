#pragma once

#include <optional>
#include <string_view>

namespace render {

// Width and height in pixels that a picture file's header declares.
struct PictureSize {
    long long width = 0;
    long long height = 0;
};

// Largest picture that is decoded: a downloaded file is small, but its header may declare a huge
// picture that a decoder would allocate in full before anything else could refuse it.
inline constexpr long long kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 8192LL * 4096LL;

// The size declared by a PNG, JPEG, GIF (its first frame too), BMP or WebP file's header; none for
// other or truncated bytes.
std::optional<PictureSize> declaredPictureSize(std::string_view bytes);

// True when the header declares a picture within the limits above.
bool pictureSizeAcceptable(const PictureSize& size);

}  // namespace render
