/*
 * Builds tweens and steps them once per frame. The factory methods wrap a getter and a setter in a
 * track, hand it to a Tweener and queue that in `pending`; Step moves the queue into `active`,
 * advances what is there, runs callbacks and ending, and erases the dead last. Both lists own
 * their tweens, and a tween that has joined a sequence leaves them and is driven by its parent.
 * Because callbacks may create or kill tweens at any moment, ending a tween only marks it dead,
 * and removal waits for Step.
 */
#include <algorithm>

#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTrack.h"

namespace Engine {
namespace {

// The fraction is not clamped, so an ease that overshoots carries the value past its end: from 2
// to 10 at 1.1 gives 10.8.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Mix(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Color Mix(const Color& a, const Color& b, float t) { return Lerp(a, b, t); }
// glm::slerp negates one quaternion when their dot product is negative, which keeps the turn on
// the shorter arc.
Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, t); }

// Animates one value towards a fixed end. Capture has to run before Apply, since until then
// `start` is only a default value.
template <class T>
class ValueTrack final : public TweenTrack {
public:
    ValueTrack(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter(std::move(getter)), setter(std::move(setter)), end(end) {}

    void Capture() override { start = getter(); }
    void Apply(float fraction, const std::function<float(float)>& ease) override {
        // Exact at the ends: code compares finished values with their targets.
        const float eased = ease(fraction);
        // The test is on the eased value, not the fraction, so a curve that returns to 0 at its
        // end also restores the start exactly. Mixing at 1 could miss the end by a rounding error.
        if (eased == 1) setter(end);
        else if (eased == 0) setter(start);
        else setter(Mix(start, end, eased));
    }

private:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end;
};

// Shortens a vector to maxLength and keeps its direction. A zero vector comes back unchanged,
// which avoids dividing by its length; a maxLength of 0 gives zero.
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float length = glm::length(v);
    return length > maxLength && length > 0 ? v * (maxLength / length) : v;
}

// Swings between offsets from the start value, each swing eased on its own;
// the last offset is zero, so it always settles where it began.
class PunchTrack final : public TweenTrack {
public:
    PunchTrack(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch,
               float duration, int vibrato, float elasticity)
        : getter(std::move(getter)), setter(std::move(setter)) {
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        float strength = glm::length(punch);
        // The product is truncated: vibrato 10 over 0.5 seconds gives 5 swings. At least two are
        // made, one out to the punch and one back to zero, which also keeps the divisor below from
        // being 0.
        const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
        const float decay = strength / static_cast<float>(swings);
        // Later swings take longer: swing i lasts in proportion to i + 1.
        const float total = static_cast<float>(swings) * static_cast<float>(swings + 1) / 2;
        float reached = 0;
        for (int i = 0; i < swings; ++i) {
            reached += static_cast<float>(i + 1);
            // With 5 swings the total is 15 and the ends are 1/15, 3/15, 6/15, 10/15 and 1. The
            // last is written as 1 outright so that rounding in the sum cannot leave a gap before
            // the end.
            ends.push_back(i == swings - 1 ? 1.0f : reached / total);
            if (i == swings - 1) {
                offsets.emplace_back(0.0f);
            } else {
                // Even swings go along the punch, odd ones against it and scaled by elasticity,
                // while strength falls evenly. A punch of length 1 with 5 swings and elasticity
                // 0.5 reaches 1, -0.4, 0.6, -0.2 and then 0.
                if (i == 0) offsets.push_back(punch);
                else if (i % 2 == 1) offsets.push_back(-ClampMagnitude(punch, strength * elasticity));
                else offsets.push_back(ClampMagnitude(punch, strength));
                strength -= decay;
            }
        }
    }

    void Capture() override { start = getter(); }
    void Apply(float fraction, const std::function<float(float)>& ease) override {
        // Finds the first swing whose end is not before the fraction. A fraction exactly on a
        // boundary belongs to the swing ending there, and one past 1 stays in the last swing.
        std::size_t i = 0;
        while (i + 1 < ends.size() && fraction > ends[i]) ++i;
        const float begin = i == 0 ? 0.0f : ends[i - 1];
        const float span = ends[i] - begin;
        // Progress within this swing alone, from 0 to 1. A swing of no length counts as finished,
        // which avoids a division by zero.
        const float local = span > 0 ? std::clamp((fraction - begin) / span, 0.0f, 1.0f) : 1.0f;
        // Each swing departs from where the previous one ended, so the motion has no jumps; the
        // first departs from the start value.
        const Vector3 from = i == 0 ? Vector3(0.0f) : offsets[i - 1];
        // The offset first, so the final swing lands exactly on the start value.
        setter(start + (from + (offsets[i] - from) * ease(local)));
    }

private:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    std::vector<float> ends;  // fraction of the duration at which each swing ends
    // Parallel to `ends`: the offset from the start value reached when that swing ends.
    std::vector<Vector3> offsets;
    Vector3 start{0.0f};
};

// Shared by the six single-axis moves; axis 0, 1 or 2 indexes x, y or z. The lambdas hold a raw
// pointer to the transform, so SetTarget must stay: it lets the tween be dropped once the object
// is gone, before the pointer is used again.
Tweener& AxisMove(TweenManager& tweens, Transform& transform, bool world, int axis, float endValue,
                  float duration) {
    Transform* t = &transform;
    auto get = [t, world, axis] { return (world ? t->Position() : t->LocalPosition())[axis]; };
    // Only the one axis moves; the others are read each step, so other motion goes on.
    auto set = [t, world, axis](float v) {
        Vector3 p = world ? t->Position() : t->LocalPosition();
        p[axis] = v;
        if (world) t->SetPosition(p);
        else t->SetLocalPosition(p);
    };
    return tweens.To<float>(get, set, endValue, duration).SetTarget(transform);
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// New tweens go to `pending`, never straight to `active`, so one made in a callback cannot grow
// the list Step is walking. The returned reference lasts only as long as something still owns the
// tween.
template <class T>
T& TweenManager::Register(std::shared_ptr<T> tween) {
    T& ref = *tween;
    pending.push_back(std::move(tween));
    return ref;
}

Tweener& TweenManager::Make(std::unique_ptr<TweenTrack> track, float duration) {
    // The constructor is private and open to this class as a friend; std::make_shared could not
    // call it, hence the plain new.
    return Register(std::shared_ptr<Tweener>(new Tweener(std::move(track), duration)));
}

// One overload per value type; To picks it by the type of the end value.
Tweener& TweenManager::MakeValue(std::function<float()> getter, std::function<void(float)> setter, float end,
                                 float duration) {
    return Make(std::make_unique<ValueTrack<float>>(std::move(getter), std::move(setter), end), duration);
}

Tweener& TweenManager::MakeValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                                 float duration) {
    return Make(std::make_unique<ValueTrack<Vector2>>(std::move(getter), std::move(setter), end), duration);
}

Tweener& TweenManager::MakeValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                                 float duration) {
    return Make(std::make_unique<ValueTrack<Vector3>>(std::move(getter), std::move(setter), end), duration);
}

Tweener& TweenManager::MakeValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                                 float duration) {
    return Make(std::make_unique<ValueTrack<Color>>(std::move(getter), std::move(setter), end), duration);
}

Tweener& TweenManager::MakeValue(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                                 Quaternion end, float duration) {
    return Make(std::make_unique<ValueTrack<Quaternion>>(std::move(getter), std::move(setter), end), duration);
}

Tweener& TweenManager::Move(Transform& transform, const Vector3& endValue, float duration) {
    Transform* t = &transform;
    return To<Vector3>([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, endValue, duration)
        .SetTarget(transform);
}

Tweener& TweenManager::MoveX(Transform& transform, float endValue, float duration) {
    return AxisMove(*this, transform, true, 0, endValue, duration);
}
Tweener& TweenManager::MoveY(Transform& transform, float endValue, float duration) {
    return AxisMove(*this, transform, true, 1, endValue, duration);
}
Tweener& TweenManager::MoveZ(Transform& transform, float endValue, float duration) {
    return AxisMove(*this, transform, true, 2, endValue, duration);
}

Tweener& TweenManager::LocalMove(Transform& transform, const Vector3& endValue, float duration) {
    Transform* t = &transform;
    return To<Vector3>([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, endValue,
                       duration)
        .SetTarget(transform);
}

Tweener& TweenManager::LocalMoveX(Transform& transform, float endValue, float duration) {
    return AxisMove(*this, transform, false, 0, endValue, duration);
}
Tweener& TweenManager::LocalMoveY(Transform& transform, float endValue, float duration) {
    return AxisMove(*this, transform, false, 1, endValue, duration);
}
Tweener& TweenManager::LocalMoveZ(Transform& transform, float endValue, float duration) {
    return AxisMove(*this, transform, false, 2, endValue, duration);
}

Tweener& TweenManager::Scale(Transform& transform, const Vector3& endValue, float duration) {
    Transform* t = &transform;
    return To<Vector3>([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, endValue, duration)
        .SetTarget(transform);
}

Tweener& TweenManager::Scale(Transform& transform, float endValue, float duration) {
    return Scale(transform, Vector3(endValue), duration);
}

Tweener& TweenManager::Rotate(Transform& transform, const Quaternion& endValue, float duration) {
    Transform* t = &transform;
    return To<Quaternion>([t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, endValue,
                          duration)
        .SetTarget(transform);
}

Tweener& TweenManager::LocalRotate(Transform& transform, const Quaternion& endValue, float duration) {
    Transform* t = &transform;
    return To<Quaternion>([t] { return t->LocalRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
                          endValue, duration)
        .SetTarget(transform);
}

// The scale flag chooses local scale or local position. The duration is used twice: the track
// derives its number of swings from it, and the tweener its playing time.
Tweener& TweenManager::Punch(Transform& transform, bool scale, const Vector3& punch, float duration, int vibrato,
                             float elasticity) {
    Transform* t = &transform;
    std::function<Vector3()> get = [t, scale] { return scale ? t->LocalScale() : t->LocalPosition(); };
    std::function<void(Vector3)> set = [t, scale](Vector3 v) {
        if (scale) t->SetLocalScale(v);
        else t->SetLocalPosition(v);
    };
    return Make(std::make_unique<PunchTrack>(std::move(get), std::move(set), punch, duration, vibrato, elasticity),
                duration)
        .SetTarget(transform);
}

Tweener& TweenManager::PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato,
                                     float elasticity) {
    return Punch(transform, false, punch, duration, vibrato, elasticity);
}

Tweener& TweenManager::PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato,
                                  float elasticity) {
    return Punch(transform, true, punch, duration, vibrato, elasticity);
}

Sequence& TweenManager::CreateSequence() { return Register(std::shared_ptr<Sequence>(new Sequence())); }

// An ordinary sequence with an empty interval before its callback, so it can be paused or killed
// through a handle until it fires. The delay counts from the next step, not from this call.
Sequence& TweenManager::DelayedCall(float delay, std::function<void()> callback) {
    return CreateSequence().AppendInterval(delay).AppendCallback(std::move(callback));
}

void TweenManager::Step(float dt) {
    // A negative or NaN dt becomes 0, so time never runs backwards here; the tweens are still
    // visited.
    const double delta = dt > 0 ? dt : 0.0;
    // Tweens created since the last step join now; those created during this
    // step land in `pending` and wait for the next one.
    for (auto& t : pending)
        if (!t->dead && !t->parent) active.push_back(std::move(t));
    // Also lets go of tweens killed before their first step and of those that joined a sequence,
    // whose entries keep them alive.
    pending.clear();

    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& t = *active[i];
        // An earlier callback in this same loop may have ended this tween; it stays in the list
        // until the erase at the end.
        if (t.dead || t.parent) continue;
        // Marking it dead directly, without Finish, is what keeps OnKill and OnComplete silent.
        // This comes before the pause check so that paused tweens are dropped with their targets
        // too.
        if (t.TargetGone() || t.Dropped()) {
            t.dead = true;
            continue;
        }
        if (t.paused) continue;
        t.stepped = true;
        // While this is set, a Kill from a setter or callback is only recorded, and is carried out
        // further down once Advance has returned.
        t.busy = true;
        bool done = false;
        try {
            done = t.Advance(delta);
        } catch (...) {
            ReportException(std::current_exception(), "tween");
            t.lost = true;
        }
        t.busy = false;
        // Checked again because playing the tween may have destroyed its own target, or thrown and
        // set `lost`. OnUpdate must not run in either case.
        if (t.TargetGone() || t.Dropped()) {
            t.dead = true;
            continue;
        }
        FireTweenCallback(t.onUpdate, "tween OnUpdate");
        // `busy` is already cleared when OnUpdate runs, so a Kill from there need not wait and may
        // have ended the tween.
        if (t.dead) continue;
        // A recorded kill takes precedence over reaching the end in the same step, so its own
        // choice of completing or not decides how the tween ends.
        if (t.killRequested) {
            t.killRequested = false;
            t.Finish(t.completeRequested);
        } else if (done) {
            t.EndNaturally();
        }
    }
    // Erasing only after the loop keeps the indices valid and the current tween alive while its
    // callbacks run.
    std::erase_if(active, [](const std::shared_ptr<Tween>& t) { return t->dead || t->parent; });
}

// The number of rounds is capped because callbacks that keep starting tweens would otherwise never
// let this return. Tweens started in the last round therefore survive.
void TweenManager::KillAll(bool complete) {
    // Callbacks of the killed may start new tweens; a few rounds catch those too.
    for (int round = 0; round < 4; ++round) {
        // A copy of the owning pointers, since a callback run by Kill may add to `pending` and
        // invalidate iterators into it.
        std::vector<std::shared_ptr<Tween>> live;
        for (const auto* list : {&active, &pending})
            for (const auto& t : *list)
                if (!t->dead && !t->parent && !t->busy) live.push_back(t);
        if (live.empty()) break;
        for (const auto& t : live) t->Kill(complete);
    }
    // The one being played, if a callback called this, ends when it returns.
    // The dead are freed by the next step, never here: a callback of one of
    // them may be what called this.
    for (const auto& t : active)
        if (t->busy) t->Kill(complete);
}

// Matches by address, so tweens without a target are never hit. Matches are collected before any
// is killed, as callbacks may change the lists, and the result counts matches even if one was
// ended by another's callback.
int TweenManager::Kill(const Object& target, bool complete) {
    std::vector<std::shared_ptr<Tween>> matching;
    for (const auto* list : {&active, &pending})
        for (const auto& t : *list)
            if (!t->dead && !t->parent && t->target.Raw() == &target) matching.push_back(t);
    for (const auto& t : matching) t->Kill(complete);
    return static_cast<int>(matching.size());
}

int TweenManager::Kill(const Transform& target, bool complete) { return Kill(target.sceneObject(), complete); }

// Includes paused tweens and those waiting for their first step. One whose target was destroyed
// still counts until a step marks it dead.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (const auto* list : {&active, &pending})
        for (const auto& t : *list)
            if (!t->dead && !t->parent) ++n;
    return n;
}

}  // namespace Engine
