#pragma once
// Internal to the tween implementation: what a Tweener animates.
#include <functional>

namespace Engine {

class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    // Takes the start value, when the tween starts playing.
    virtual void Capture() = 0;
    // Shows the value at a fraction of the duration, shaped by the ease.
    virtual void Apply(float fraction, const std::function<float(float)>& ease) = 0;
};

// Runs a tween callback guarded; a copy is called, since a callback may replace
// itself or add to the sequence that holds it.
void FireTweenCallback(const std::function<void()>& callback, const char* where);

}  // namespace Engine
