#pragma once

namespace engine {

// Easing curves for tweens: each maps linear progress t in [0, 1] to eased progress (0 -> 0, 1 -> 1).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a tween has unless told otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;

float evaluate(Ease ease, float t);

}  // namespace engine
