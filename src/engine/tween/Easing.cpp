/*
 * Maps a fraction of a tween's duration to an eased fraction by handing it to the matching tweeny
 * function. Both ends are settled before the library is called, so its rounding cannot keep a
 * tween from starting at 0 or landing on 1.
 */
#include "engine/tween/Easing.h"

// tweeny's headers use fixed-width integers without including <cstdint>.
#include <cstdint>
#include <tweeny/easing.h>

namespace Engine {

float ApplyEase(Ease ease, float f) {
    // Written as a negation so that NaN also gives 0 instead of reaching the library.
    if (!(f > 0)) return 0;
    if (f >= 1) return 1;
    using E = tweeny::easing;
    // Easing from 0 to 1 makes the result a plain factor: at f = 0.5, InQuad gives 0.25 and
    // OutQuad 0.75. The ends are floats because run returns the type of its endpoints.
    constexpr float a = 0, b = 1;
    // A new Ease needs a case here; without one it falls through to the return below and plays as
    // linear.
    switch (ease) {
        case Ease::Linear: return f;
        case Ease::InSine: return E::sinusoidalIn.run(f, a, b);
        case Ease::OutSine: return E::sinusoidalOut.run(f, a, b);
        case Ease::InOutSine: return E::sinusoidalInOut.run(f, a, b);
        case Ease::InQuad: return E::quadraticIn.run(f, a, b);
        case Ease::OutQuad: return E::quadraticOut.run(f, a, b);
        case Ease::InOutQuad: return E::quadraticInOut.run(f, a, b);
        case Ease::InCubic: return E::cubicIn.run(f, a, b);
        case Ease::OutCubic: return E::cubicOut.run(f, a, b);
        case Ease::InOutCubic: return E::cubicInOut.run(f, a, b);
        case Ease::InQuart: return E::quarticIn.run(f, a, b);
        case Ease::OutQuart: return E::quarticOut.run(f, a, b);
        case Ease::InOutQuart: return E::quarticInOut.run(f, a, b);
        case Ease::InQuint: return E::quinticIn.run(f, a, b);
        case Ease::OutQuint: return E::quinticOut.run(f, a, b);
        case Ease::InOutQuint: return E::quinticInOut.run(f, a, b);
        case Ease::InExpo: return E::exponentialIn.run(f, a, b);
        case Ease::OutExpo: return E::exponentialOut.run(f, a, b);
        case Ease::InOutExpo: return E::exponentialInOut.run(f, a, b);
        case Ease::InCirc: return E::circularIn.run(f, a, b);
        case Ease::OutCirc: return E::circularOut.run(f, a, b);
        case Ease::InOutCirc: return E::circularInOut.run(f, a, b);
        case Ease::InBack: return E::backIn.run(f, a, b);
        case Ease::OutBack: return E::backOut.run(f, a, b);
        case Ease::InOutBack: return E::backInOut.run(f, a, b);
        case Ease::InElastic: return E::elasticIn.run(f, a, b);
        case Ease::OutElastic: return E::elasticOut.run(f, a, b);
        case Ease::InOutElastic: return E::elasticInOut.run(f, a, b);
        case Ease::InBounce: return E::bounceIn.run(f, a, b);
        case Ease::OutBounce: return E::bounceOut.run(f, a, b);
        case Ease::InOutBounce: return E::bounceInOut.run(f, a, b);
    }
    return f;
}

}  // namespace Engine
