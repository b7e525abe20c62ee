#pragma once
// Tweens and sequences, advanced by game time once a frame by the scene's
// TweenManager (after the routines, before the late updates):
//
//   Engine::TweenManager& tweens = scene.Tweens();
//   Engine::Sequence& opening = tweens.CreateSequence();
//   opening.AppendInterval(0.5f)
//       .AppendCallback([&] { animator.SetTrigger(flyUp); })
//       .Insert(1.0f, tweens.MoveY(gate, gate.Position().y + 10, 2.0f))
//       .AppendCallback([&] { scene.Destroy(gate.sceneObject()); });
//   sequence = opening;  // a SequenceHandle field; kill it later, even after it ended
//
// Rules the game relies on:
// - A tween takes its start value when it starts playing (after its delay, or
//   when its sequence reaches it), not when it is built.
// - A tween plays from the first step after it was made: one made in an update
//   moves in that frame's step, one made by a tween callback in the next frame's.
// - A tween dies with its target: once the target object is destroyed the tween
//   is dropped silently, without touching the target or calling its callbacks.
//   Inside a sequence such a tween is skipped and the rest plays on; a sequence
//   all of whose tweens lost their targets dies too.
// - Callbacks run guarded: an exception is logged and the other tweens go on.
// - Callbacks inside a sequence fire in the step whose elapsed time first
//   reaches their position, in time order, once per loop, when played forwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tween/Curve.h"
#include "engine/tween/Easing.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace Engine {

class Sequence;
class Transform;
class TweenManager;
class TweenTrack;

enum class LoopType {
    Restart,  // every loop plays from the start again
    Yoyo,     // every other loop plays backwards
};

// The ease of tweens that set none, as in the usual tweening libraries.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// What tweens and sequences share. Build them through a TweenManager; keep a
// TweenHandle rather than a reference, since a tween is freed after it ends.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Ends the tween. With complete, it first jumps to its end (an endless one to
    // the end of its current loop): end values applied, callbacks not fired yet
    // fire in time order, then OnComplete. OnKill follows either way. Nothing
    // happens once the tween ended. A tween inside a sequence is controlled
    // through its sequence.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // From creation until completed or killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;

    // One loop, or all of them (infinity when endless).
    double Duration(bool includeLoops = true) const;
    // Time played, without the delay.
    double Elapsed() const;
    int Loops() const { return loops; }

protected:
    Tween() = default;

    void SetLoopsImpl(int count, LoopType type);
    void SetDelayImpl(float seconds);
    void SetTargetImpl(const Object& object);
    void SetTargetImpl(const Transform& transform);

    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<void()> onKill;

private:
    friend class Sequence;
    friend class Tweener;
    friend class TweenManager;

    virtual double CycleDuration() const = 0;
    virtual void Startup() {}
    // Puts the tween at a time in [0, Duration()], walking forwards or backwards.
    virtual void GoTo(double total, bool timeForward) = 0;
    // Back to before its start, start values shown.
    virtual void Rewind() = 0;
    // To the end of the current loop (completing an endless tween).
    virtual void FinishCycle() = 0;
    // Dropped by its sequence: its target died while it had work to do, or it threw.
    virtual bool Dropped() const { return lost; }
    virtual void KillChildren() {}

    void Render(double total, bool timeForward);
    // One frame of a tween that is not inside a sequence; true once it reached its end.
    bool Advance(double dt);
    void Finish(bool complete);
    void EndNaturally();
    bool TargetGone() const { return target.Raw() && !target; }
    bool Endless() const;
    std::int64_t LoopCount() const;
    // The loop and the time within it for a time in [0, Duration()].
    void Locate(double total, std::int64_t& loop, double& at) const;
    // Time along the tween's own timeline for a time within a loop.
    double Timeline(std::int64_t loop, double at) const;
    const Tween& Root() const;
    // A callback asked the sequence being played to stop.
    bool Halted() const;

    Ref<const Object> target;
    Sequence* parent = nullptr;
    double delay = 0;
    double delayElapsed = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::int64_t loop = 0;  // current loop
    double at = 0;          // time within the current loop
    bool started = false;   // start values taken
    bool stepped = false;   // seen by a step; too late to join a sequence
    bool paused = false;
    bool dead = false;
    bool lost = false;
    bool busy = false;       // being played; kills wait until it returns
    bool finishing = false;  // jumping to its end; further kills are moot
    bool killRequested = false;
    bool completeRequested = false;
};

// The chainable settings, returning the concrete type.
template <class Self>
class TweenOf : public Tween {
public:
    // A count, or -1 for endless (played once inside a sequence). Set it before
    // adding the tween to a sequence.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        SetLoopsImpl(count, type);
        return Me();
    }
    // Waits before starting; inside a sequence the wait shifts its position.
    Self& SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return Me();
    }
    // The object the tween animates: the tween dies with it.
    Self& SetTarget(const Object& object) {
        SetTargetImpl(object);
        return Me();
    }
    Self& SetTarget(const Transform& transform) {
        SetTargetImpl(transform);
        return Me();
    }
    // After the last loop ended, before OnKill.
    Self& OnComplete(std::function<void()> callback) {
        onComplete = std::move(callback);
        return Me();
    }
    // After every step that played it.
    Self& OnUpdate(std::function<void()> callback) {
        onUpdate = std::move(callback);
        return Me();
    }
    // When it ends, completed or killed (not when it died with its target).
    Self& OnKill(std::function<void()> callback) {
        onKill = std::move(callback);
        return Me();
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

// A value animated from where it is when the tween starts to an end value.
class Tweener final : public TweenOf<Tweener> {
public:
    ~Tweener() override;

    Tweener& SetEase(Ease ease);
    // The ease at fraction f of the duration is the curve's value at f times the
    // time of its last key: the curve is stretched over the tween.
    Tweener& SetEase(const AnimationCurve& curve);
    Tweener& SetEase(std::function<float(float)> ease);

private:
    friend class TweenManager;
    Tweener(std::unique_ptr<TweenTrack> track, float duration);

    double CycleDuration() const override { return duration; }
    void Startup() override;
    void GoTo(double total, bool timeForward) override;
    void Rewind() override;
    void FinishCycle() override;
    void Apply(double fraction);

    std::unique_ptr<TweenTrack> track;
    double duration;
    std::function<float(float)> ease;
};

// A timeline of tweens, intervals and callbacks. Its duration is the latest end
// of what it holds. Tweens added after it started catch up at the next step.
class Sequence final : public TweenOf<Sequence> {
public:
    Sequence& Append(Tween& tween);
    // Prepending moves everything already there; only before the sequence plays.
    Sequence& Prepend(Tween& tween);
    // At a time from the sequence's start, beside whatever is there.
    Sequence& Insert(float atPosition, Tween& tween);
    // At the position of the element added last.
    Sequence& Join(Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

private:
    friend class TweenManager;
    Sequence() = default;

    struct Entry {
        double start = 0;
        double span = 0;  // all loops of the tween; 0 for a callback
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        int side = -1;  // where the playhead was last: -1 before, 0 inside, 1 at or after its end
        double local = 0;
        bool fired = false;
    };

    double CycleDuration() const override { return duration; }
    void GoTo(double total, bool timeForward) override;
    void Rewind() override;
    void FinishCycle() override;
    bool Dropped() const override;
    void KillChildren() override;

    void CheckEditable(bool beforeStartOnly) const;
    void Adopt(Tween& tween);
    Sequence& Place(double position, Tween& tween);
    Sequence& PlaceCallback(double position, std::function<void()> callback);
    void Shift(double seconds);
    void MoveTimeline(double to, bool fire);
    void RenderChild(std::size_t index, double to, bool timeForward);
    void RewindTimeline();
    const std::vector<std::size_t>& Order();

    std::vector<Entry> entries;
    std::vector<std::size_t> order;  // entries by start time, stable
    bool orderDirty = false;
    double duration = 0;
    double lastInsert = 0;
    double head = 0;  // playhead on the timeline of the current loop
};

// A handle to a tween kept in a field: it reads as inactive once the tween ended
// and does nothing then, so it is always safe to kill.
template <class T>
class BasicTweenHandle {
public:
    BasicTweenHandle() = default;
    BasicTweenHandle(T& target) : tween(std::static_pointer_cast<T>(target.shared_from_this())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    BasicTweenHandle(const BasicTweenHandle<U>& other) : tween(other.Weak()) {}

    bool IsActive() const {
        auto t = tween.lock();
        return t && t->IsActive();
    }
    bool IsPlaying() const {
        auto t = tween.lock();
        return t && t->IsPlaying();
    }
    explicit operator bool() const { return IsActive(); }

    void Kill(bool complete = false) {
        if (auto t = tween.lock()) t->Kill(complete);
    }
    void Pause() {
        if (auto t = tween.lock()) t->Pause();
    }
    void Play() {
        if (auto t = tween.lock()) t->Play();
    }
    // The tween while it is active, else nullptr; do not keep the pointer past the frame.
    T* Get() const {
        auto t = tween.lock();
        return t && t->IsActive() ? t.get() : nullptr;
    }
    void Reset() { tween.reset(); }
    const std::weak_ptr<T>& Weak() const { return tween; }

private:
    std::weak_ptr<T> tween;
};

using TweenHandle = BasicTweenHandle<Tween>;
using SequenceHandle = BasicTweenHandle<Sequence>;

// Owns and advances the tweens of a scene. Transform tweens target the
// transform's object; value tweens target nothing unless told (SetTarget).
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Any value through a getter and a setter: float, Vector2, Vector3, Color or
    // Quaternion (spherical interpolation). The type follows the end value.
    template <class T>
    Tweener& To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                T endValue, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                          std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>,
                      "tweens animate float, Vector2, Vector3, Color or Quaternion values");
        return MakeValue(std::move(getter), std::move(setter), endValue, duration);
    }

    Tweener& Move(Transform& transform, const Vector3& endValue, float duration);
    Tweener& MoveX(Transform& transform, float endValue, float duration);
    Tweener& MoveY(Transform& transform, float endValue, float duration);
    Tweener& MoveZ(Transform& transform, float endValue, float duration);
    Tweener& LocalMove(Transform& transform, const Vector3& endValue, float duration);
    Tweener& LocalMoveX(Transform& transform, float endValue, float duration);
    Tweener& LocalMoveY(Transform& transform, float endValue, float duration);
    Tweener& LocalMoveZ(Transform& transform, float endValue, float duration);
    // Local scale.
    Tweener& Scale(Transform& transform, const Vector3& endValue, float duration);
    Tweener& Scale(Transform& transform, float endValue, float duration);
    // World and local rotation, along the shorter arc.
    Tweener& Rotate(Transform& transform, const Quaternion& endValue, float duration);
    Tweener& LocalRotate(Transform& transform, const Quaternion& endValue, float duration);
    // Shakes the local position or scale by the punch and settles back on the
    // start value: vibrato oscillations per second, elasticity (0..1) how far
    // each swing goes back past the start, each swing smaller than the last.
    Tweener& PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                           float elasticity = 1);
    Tweener& PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                        float elasticity = 1);

    Sequence& CreateSequence();
    // Calls back once after the delay.
    Sequence& DelayedCall(float delay, std::function<void()> callback);

    void Step(float dt);
    // Ends every tween, as Kill(complete) does.
    void KillAll(bool complete = false);
    // Ends the tweens (not inside sequences) whose target is the object; returns how many.
    int Kill(const Object& target, bool complete = false);
    int Kill(const Transform& target, bool complete = false);
    // Tweens and sequences not inside a sequence that have not ended.
    int ActiveCount() const;

private:
    template <class T>
    T& Register(std::shared_ptr<T> tween);
    Tweener& Make(std::unique_ptr<TweenTrack> track, float duration);
    Tweener& MakeValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tweener& MakeValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration);
    Tweener& MakeValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration);
    Tweener& MakeValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    Tweener& MakeValue(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                       float duration);
    Tweener& Punch(Transform& transform, bool scale, const Vector3& punch, float duration, int vibrato,
                   float elasticity);

    std::vector<std::shared_ptr<Tween>> active;
    std::vector<std::shared_ptr<Tween>> pending;  // created since the last step began
};

}  // namespace Engine
