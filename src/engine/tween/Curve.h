#pragma once
// Keyframed curves, evaluated like the usual game engines' animation curves:
// between two keys a cubic Hermite shaped by the left key's out-tangent and the
// right key's in-tangent (slopes in value per unit of time), constant outside
// the keys. An infinite tangent on either side makes the segment a step that
// holds the left key's value.
#include <initializer_list>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept in time order (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Straight line between two points; one key when both times are equal.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 without keys; the key's value with one key.
    float Evaluate(float time) const;

    // Inserts in time order and returns the key's index, or -1 when a key at
    // that time exists already.
    int AddKey(const Keyframe& key);

    const std::vector<Keyframe>& Keys() const { return keys; }
    int Length() const { return static_cast<int>(keys.size()); }
    const Keyframe& operator[](int index) const { return keys.at(static_cast<std::size_t>(index)); }
    // 0 without keys.
    float FirstKeyTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float LastKeyTime() const { return keys.empty() ? 0.0f : keys.back().time; }

private:
    std::vector<Keyframe> keys;
};

}  // namespace Engine
