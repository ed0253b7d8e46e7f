#pragma once

#include "engine/Event.h"

namespace toolkit {

// The listener list widgets call when something happens (a tap, a changed value).
template <class... Args>
using Event = engine::Event<Args...>;

}  // namespace toolkit
