#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "toolkit/Image.h"
#include "toolkit/Sprite.h"

// Book covers through the shared picture cache (MapUtil::dicImgs), fitted into 240 x 240.
namespace cover {

inline constexpr engine::Vector2 kBox{240, 240};
inline constexpr engine::Vector2 kDefaultSize{168, 240};

// An empty address or one ending in "gif": the built-in cover is shown.
bool usesDefault(const std::string& url);
// Shows the cached cover of `url` fitted into the box; false when the cache does not hold it.
bool showCached(toolkit::Image& image, const std::string& url);
// Downloads `url` into the shared cache, then shows it in `image` only while `stillWanted()`
// holds (the row or window still shows that book).
engine::Routine load(engine::Handle<toolkit::Image> image, std::string url, std::function<bool()> stillWanted);

}  // namespace cover
