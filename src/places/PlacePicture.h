#pragma once

#include <string>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "toolkit/Graphic.h"

// Shows the picture at `address` in `image`, fitted into `box`, through the app's shared picture
// cache: at once when cached, else after one download that every later user shares. The image is
// drawn opaque from then on (it may be clear while it waits).
engine::Routine showCachedPicture(engine::Handle<toolkit::Graphic> image, engine::Vector2 box, std::string address);
