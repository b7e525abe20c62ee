#pragma once
// The standard easing shapes, as functions of the fraction of a tween's duration.

namespace Engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Exactly 0 at or before 0 and exactly 1 at or after 1, so a finished tween
// lands on its end value; back and elastic shapes overshoot in between.
float ApplyEase(Ease ease, float fraction);

}  // namespace Engine
