/*
 * Builds keyframe curves and evaluates them by finding the two keys around a time and blending
 * them with a cubic. The lookup relies on keys being sorted by time, which the constructors
 * establish and AddKey preserves.
 */
#include "engine/tween/Curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Hermite(const Keyframe& left, const Keyframe& right, float time) {
    const float span = right.time - left.time;
    // Avoids a division by zero.
    if (!(span > 0)) return right.value;
    if (std::isinf(left.outTangent) || std::isinf(right.inTangent)) return left.value;
    const float s = (time - left.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time; the basis works in segment fractions.
    const float m0 = left.outTangent * span;
    const float m1 = right.inTangent * span;
    // With flat tangents and values 0 to 1, s = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    return (2 * s3 - 3 * s2 + 1) * left.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * right.value +
           (s3 - s2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {
    // this-> is needed: the parameter of the same name has been moved from.
    std::stable_sort(this->keys.begin(), this->keys.end(), EarlierKey);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope.
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0, 0}};
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0, 0}};
    return AnimationCurve{{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // The negated comparisons also send NaN to the first key.
    if (!(time > keys.front().time)) return keys.front().value;
    if (!(time < keys.back().time)) return keys.back().value;
    // Time now lies strictly between the first and last keys, so right has a key before it and is
    // not end(). Among keys of equal time, the last one becomes the left key.
    auto right = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Keyframe& key) { return t < key.time; });
    return Hermite(*(right - 1), *right, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // The first key not earlier than the new one is the only place an equal time can show up.
    auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
    if (at != keys.end() && at->time == key.time) return -1;
    const auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

}  // namespace Engine
