#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "toolkit/Graphic.h"
#include "toolkit/Sprite.h"

// Remote pictures (book covers, place icons): two loaders that run as routines on the caller's
// component, and the rule that fits a picture into a box. A picture comes from an HTTP(S) GET
// with normal certificate checks; a body that does not decode as a picture changes nothing.

// Address -> picture; MapUtil::dicImgs is the app's shared one.
using ImageCache = std::map<std::string, std::shared_ptr<toolkit::Sprite>>;

// Downloads `url` into `dic` unless `dic` already holds it (then it only waits one frame); when
// two downloads of one address race, the first to finish stays. `box` is not used.
engine::Routine getImg(engine::Vector2 box, std::string url, ImageCache* dic);

// Downloads `url` and shows it in `image` (an Image or a RawImage), sized by the fit rule into
// `box`; nothing happens when the image was destroyed or hidden meanwhile. The cache is not used.
engine::Routine SetImage(engine::Handle<toolkit::Graphic> image, engine::Vector2 box, std::string url);

// Size of a realWidth x realHeight picture fitted into `box`: full box width when the picture is
// relatively wider than the box, else full box height.
engine::Vector2 getRealV2(engine::Vector2 box, float realWidth, float realHeight);

// Shows `sprite` in an Image or RawImage and sizes it to `size`.
void showPicture(toolkit::Graphic& image, std::shared_ptr<toolkit::Sprite> sprite, engine::Vector2 size);
