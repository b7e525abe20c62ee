/*
 * Plays single tweens and sequences of tweens, gaps and callbacks. Advance turns a time step into
 * a total, Render starts the tween on first use, and GoTo splits the total into a loop and a time
 * within it; a Sequence then calls Render on its children, so nested sequences take the same path.
 * Once adopted, a tween is controlled through the root of its tree, whose dead, paused and
 * killRequested flags count for the whole tree. Callbacks can kill or extend what is playing, so
 * state is updated before they run and walks check Halted between entries.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/Exceptions.h"
#include "engine/scene/Guard.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenTrack.h"

namespace Engine {
namespace {

// Steps arrive as float seconds, rounded by up to 6e-8 of each step; that drift
// must not push an event into the next frame. 10 µs is far below any frame.
constexpr double kTimeEpsilon = 1e-5;

// Must be called from a catch block; elsewhere current_exception is null.
void ReportTweenFailure() { ReportException(std::current_exception(), "tween"); }

}  // namespace

void FireTweenCallback(const std::function<void()>& callback, const char* where) {
    if (!callback) return;
    // The copy keeps the function alive if the callback replaces or clears the one it was started
    // from.
    std::function<void()> call = callback;
    Guarded(call, where);
}

// ---------------------------------------------------------------- Tween

void Tween::Kill(bool complete) {
    if (Root().dead) return;
    if (parent) {
        Log::Warning("A tween inside a sequence cannot be killed on its own; kill its sequence.");
        return;
    }
    if (dead || finishing) return;
    // While the tween is busy the kill is only recorded, and Halted then stops a sequence's walk.
    // A request to complete wins over a plain one: Kill(false) followed by Kill(true) completes.
    if (busy) {
        killRequested = true;
        completeRequested = completeRequested || complete;
        return;
    }
    Finish(complete);
}

void Tween::Pause() {
    if (parent) {
        Log::Warning("A tween inside a sequence cannot be paused on its own; pause its sequence.");
        return;
    }
    paused = true;
}

void Tween::Play() {
    if (parent) {
        Log::Warning("A tween inside a sequence cannot be played on its own; play its sequence.");
        return;
    }
    paused = false;
}

bool Tween::IsActive() const { return !Root().dead; }

bool Tween::IsPlaying() const {
    const Tween& root = Root();
    return !root.dead && !root.paused;
}

double Tween::Duration(bool includeLoops) const {
    const double cycle = CycleDuration();
    if (!includeLoops) return cycle;
    if (Endless()) return std::numeric_limits<double>::infinity();
    return cycle * static_cast<double>(LoopCount());
}

double Tween::Elapsed() const { return static_cast<double>(loop) * CycleDuration() + at; }

void Tween::SetLoopsImpl(int count, LoopType type) {
    // The sequence stored the tween's span when it was added, so a later change would leave that
    // span wrong.
    if (parent) throw InvalidOperationException("Set the loops of a tween before adding it to a sequence.");
    // Any negative count means endless, and 0 becomes 1.
    loops = count < 0 ? -1 : std::max(count, 1);
    loopType = type;
}

void Tween::SetDelayImpl(float seconds) {
    if (parent) throw InvalidOperationException("Set the delay of a tween before adding it to a sequence.");
    delay = std::max(0.0f, seconds);
}

void Tween::SetTargetImpl(const Object& object) { target = Ref<const Object>(&object); }

void Tween::SetTargetImpl(const Transform& transform) { target = Ref<const Object>(&transform.sceneObject()); }

// An endless tween whose cycle takes no time would never get anywhere, so it counts as a single
// loop and ends.
bool Tween::Endless() const { return loops < 0 && CycleDuration() > 0; }

std::int64_t Tween::LoopCount() const { return loops < 0 ? 1 : loops; }

// Splits a total time into a loop and a time within it. With a cycle of 2 and 3 loops, 5 gives
// loop 2 at 1, while 6 gives loop 2 at 2: the end belongs to the last loop, not to a fourth.
void Tween::Locate(double total, std::int64_t& toLoop, double& toAt) const {
    const double cycle = CycleDuration();
    if (!(cycle > 0)) {
        toLoop = 0;
        toAt = 0;
        return;
    }
    // A time within the epsilon of a loop's end counts as the next loop's start.
    auto k = static_cast<std::int64_t>(std::floor((total + kTimeEpsilon) / cycle));
    k = std::max<std::int64_t>(k, 0);
    if (!Endless() && k >= LoopCount()) {
        toLoop = LoopCount() - 1;
        toAt = cycle;
        return;
    }
    toLoop = k;
    // The epsilon can pick the next loop slightly early: with a cycle of 2, a total of 3.999995
    // gives k = 2 and a remainder of -0.000005, which is clamped to 0.
    toAt = std::clamp(total - static_cast<double>(k) * cycle, 0.0, cycle);
}

// Odd yoyo loops run back: with a cycle of 2, 0.5 into loop 1 is position 1.5.
double Tween::Timeline(std::int64_t inLoop, double within) const {
    const bool backwards = loopType == LoopType::Yoyo && inLoop % 2 == 1;
    return backwards ? CycleDuration() - within : within;
}

const Tween& Tween::Root() const {
    const Tween* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

bool Tween::Halted() const {
    const Tween& root = Root();
    // A root that is finishing must play through to its end, even when a kill request is still
    // recorded.
    return !root.finishing && (root.dead || root.killRequested);
}

void Tween::Render(double total, bool timeForward) {
    if (!started) {
        // Set before Startup, so a Startup that throws is not tried again.
        started = true;
        Startup();
    }
    GoTo(total, timeForward);
}

// Returns true once the end is reached but does not end the tween itself; the caller has to do
// that.
bool Tween::Advance(double dt) {
    if (!started && delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed + kTimeEpsilon < delay) return false;
        // What overshoots the delay goes into playing: with a delay of 0.5, 0.45 waited and a step
        // of 0.1, the tween starts 0.05 in.
        dt = std::max(0.0, delayElapsed - delay);
        delayElapsed = delay;
    }
    double total = Elapsed() + dt;
    // Snapping to the exact duration makes the last step land on the end value.
    if (!Endless() && total + kTimeEpsilon >= Duration()) total = Duration();
    Render(total, true);
    return !Endless() && Elapsed() + kTimeEpsilon >= Duration();
}

void Tween::Finish(bool complete) {
    if (dead || finishing) return;
    // With its target gone the tween ends silently, without OnComplete or OnKill.
    if (TargetGone() || Dropped()) {
        dead = true;
        return;
    }
    if (complete) {
        // From here a Kill made by a callback is ignored, and Halted stays false so the walk
        // reaches the end.
        finishing = true;
        busy = true;
        try {
            if (Endless()) {
                if (!started) {
                    started = true;
                    Startup();
                }
                // An endless tween has no last loop, so only the current one is completed; an odd
                // yoyo loop therefore finishes at the start value.
                FinishCycle();
            } else {
                Render(Duration(), true);
            }
        } catch (...) {
            // A failure while completing is reported, and the tween still ends with its callbacks.
            ReportTweenFailure();
        }
        busy = false;
    }
    // Dead before the callbacks, so a handle checked inside them reads as ended.
    dead = true;
    killRequested = false;
    if (complete) FireTweenCallback(onComplete, "tween OnComplete");
    KillChildren();
    FireTweenCallback(onKill, "tween OnKill");
}

// Ends a tween without rendering it, so it must already stand at its end. The order matches
// Finish: OnComplete, the children's OnKill, then its own.
void Tween::EndNaturally() {
    dead = true;
    FireTweenCallback(onComplete, "tween OnComplete");
    KillChildren();
    FireTweenCallback(onKill, "tween OnKill");
}

// ---------------------------------------------------------------- Tweener

Tweener::Tweener(std::unique_ptr<TweenTrack> track, float duration)
    : track(std::move(track)), duration(std::max(0.0f, duration)) {
    SetEase(kDefaultEase);
}

Tweener::~Tweener() = default;

Tweener& Tweener::SetEase(Ease value) {
    ease = [value](float f) { return ApplyEase(value, f); };
    return *this;
}

Tweener& Tweener::SetEase(const AnimationCurve& curve) {
    // The curve is copied into the function and stretched over the tween: with a last key at 2,
    // fraction 0.5 reads the curve at 1.
    ease = [curve, last = curve.LastKeyTime()](float f) { return curve.Evaluate(f * last); };
    return *this;
}

Tweener& Tweener::SetEase(std::function<float(float)> value) {
    // Calling an empty function would throw, so it is replaced by the linear ease.
    if (value) ease = std::move(value);
    else SetEase(Ease::Linear);
    return *this;
}

void Tweener::Startup() {
    if (TargetGone()) {
        lost = true;
        return;
    }
    // Runs on the first Render, so the track captures the state at the moment play begins, not
    // when the tween was built.
    track->Capture();
}

void Tweener::GoTo(double total, bool) {
    Locate(total, loop, at);
    // A tween without duration goes straight to its end value. Otherwise, with a duration of 2,
    // 0.5 into an odd yoyo loop applies 1.5 / 2 = 0.75.
    Apply(duration > 0 ? Timeline(loop, at) / duration : 1.0);
}

void Tweener::Rewind() {
    loop = 0;
    at = 0;
    // Before the first Render nothing has been captured, so there is no start value to restore.
    if (started) Apply(0);
}

void Tweener::FinishCycle() {
    at = duration;
    Apply(duration > 0 ? Timeline(loop, at) / duration : 1.0);
}

void Tweener::Apply(double fraction) {
    if (lost) return;
    if (TargetGone()) {
        lost = true;
        return;
    }
    track->Apply(static_cast<float>(fraction), ease);
}

// ---------------------------------------------------------------- Sequence

void Sequence::CheckEditable(bool beforeStartOnly) const {
    if (parent) throw InvalidOperationException("A sequence inside another sequence cannot change; build it first.");
    if (dead) throw InvalidOperationException("The sequence has ended; create a new one.");
    if (beforeStartOnly && (stepped || started))
        throw InvalidOperationException("Prepend to a sequence before it starts playing.");
}

// Only checks; Place does the attaching.
void Sequence::Adopt(Tween& tween) {
    if (&tween == this) throw InvalidOperationException("A sequence cannot contain itself.");
    if (tween.parent) throw InvalidOperationException("The tween is in a sequence already.");
    if (tween.stepped || tween.started || tween.dead)
        throw InvalidOperationException("A tween that has played cannot join a sequence.");
}

Sequence& Sequence::Insert(float atPosition, Tween& tween) {
    return Place(std::max(0.0, static_cast<double>(atPosition)), tween);
}

// Folds the tween's delay into its start: position 1 with a delay of 0.5 starts at 1.5.
Sequence& Sequence::Place(double position, Tween& tween) {
    CheckEditable(false);
    Adopt(tween);
    const double start = position + tween.delay;
    tween.delay = 0;
    tween.delayElapsed = 0;
    // Has to come before Duration() is read, or the span would be infinite.
    if (tween.loops < 0) tween.loops = 1;
    tween.parent = this;
    Entry entry;
    entry.start = start;
    entry.span = tween.Duration();
    // Throws unless the tween is already owned by a shared_ptr.
    entry.tween = tween.shared_from_this();
    duration = std::max(duration, start + entry.span);
    // Join starts from here, so it lines up with the previous entry after that entry's delay.
    lastInsert = start;
    entries.push_back(std::move(entry));
    orderDirty = true;
    return *this;
}

Sequence& Sequence::Append(Tween& tween) { return Place(duration, tween); }

Sequence& Sequence::Join(Tween& tween) { return Place(lastInsert, tween); }

Sequence& Sequence::Prepend(Tween& tween) {
    CheckEditable(true);
    // Place checks again, but a refusal must come before Shift has moved the other entries.
    Adopt(tween);
    const double loopsOf = tween.loops < 0 ? 1.0 : static_cast<double>(tween.loops);
    // Makes room at the front: two loops of 1 s with a delay of 0.5 push everything back by 2.5.
    Shift(tween.delay + tween.CycleDuration() * loopsOf);
    return Place(0, tween);
}

Sequence& Sequence::AppendInterval(float seconds) {
    CheckEditable(false);
    duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    CheckEditable(true);
    Shift(std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return PlaceCallback(duration, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    return PlaceCallback(std::max(0.0, static_cast<double>(atPosition)), std::move(callback));
}

Sequence& Sequence::PlaceCallback(double position, std::function<void()> callback) {
    CheckEditable(false);
    Entry entry;
    entry.start = position;
    entry.callback = std::move(callback);
    duration = std::max(duration, entry.start);
    // A tween joined after a callback starts together with it.
    lastInsert = entry.start;
    entries.push_back(std::move(entry));
    orderDirty = true;
    return *this;
}

void Sequence::Shift(double seconds) {
    for (Entry& e : entries) e.start += seconds;
    duration += seconds;
    lastInsert += seconds;
}

// Sorts indices rather than entries, so an index held during a walk stays valid when entries are
// added. Entries with equal starts keep the order in which they were added.
const std::vector<std::size_t>& Sequence::Order() {
    if (orderDirty || order.size() != entries.size()) {
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b) { return entries[a].start < entries[b].start; });
        orderDirty = false;
    }
    return order;
}

void Sequence::GoTo(double total, bool timeForward) {
    const double cycle = duration;
    if (!(cycle > 0)) {
        // A sequence without length still renders its children and fires callbacks placed at 0.
        MoveTimeline(0, timeForward);
        loop = 0;
        at = 0;
        return;
    }
    std::int64_t toLoop = 0;
    double toAt = 0;
    Locate(total, toLoop, toAt);
    if (timeForward) {
        while (loop < toLoop) {
            // Each loop passed is played to its end, so a long step skips no callbacks: with a
            // cycle of 1 and three loops, going from 0 to 2.5 finishes loops 0 and 1, then plays
            // half of loop 2.
            MoveTimeline(Timeline(loop, cycle), true);
            if (Halted()) return;
            ++loop;
            at = 0;
            if (loopType == LoopType::Restart) {
                RewindTimeline();
            } else if (Timeline(loop, 0) == 0) {
                // A forwards leg of a yoyo: its callbacks fire again.
                for (Entry& e : entries)
                    if (!e.tween) e.fired = false;
            }
        }
    } else {
        while (loop > toLoop) {
            MoveTimeline(Timeline(loop, 0), false);
            if (Halted()) return;
            --loop;
            at = cycle;
            // Into the previous restart loop at its end: everything already played.
            if (loopType == LoopType::Restart) MoveTimeline(cycle, false);
        }
    }
    MoveTimeline(Timeline(loop, toAt), timeForward);
    at = toAt;
}

void Sequence::MoveTimeline(double to, bool fire) {
    // Staying in place counts as forwards, so a callback at 0 fires when a rewound loop begins at
    // 0.
    const bool forward = to >= head;
    head = to;
    // A copy: callbacks may add entries while we walk.
    std::vector<std::size_t> walk = Order();
    // Going back, the earliest child is rendered last, so its value stands where several write the
    // same property.
    if (!forward) std::reverse(walk.begin(), walk.end());
    for (std::size_t index : walk) {
        if (Halted()) return;
        Entry& e = entries[index];
        if (e.tween) {
            RenderChild(index, to, fire);
            continue;
        }
        if (forward) {
            if (!e.fired && to + kTimeEpsilon >= e.start) {
                // Marked before the call, since the callback may add entries and move the storage
                // e refers to.
                e.fired = true;
                if (fire) FireTweenCallback(e.callback, "sequence callback");
            }
        } else if (to + kTimeEpsilon < e.start) {
            // Passing back over a callback only arms it again.
            e.fired = false;
        }
    }
}

void Sequence::RenderChild(std::size_t index, double to, bool timeForward) {
    Entry& e = entries[index];
    // Refers to the tween, not the entry, so it stays valid when entries is reallocated.
    Tween& child = *e.tween;
    if (child.Dropped()) return;
    // -1 is before the child, 0 inside, 1 past its end: with start 1 and span 2, the times 0.5, 2
    // and 3 give -1, 0 and 1. A child without span goes straight from -1 to 1.
    const int side = to + kTimeEpsilon < e.start ? -1 : (to + kTimeEpsilon >= e.start + e.span ? 1 : 0);
    if (side == -1) {
        if (e.side == -1) return;
        e.side = -1;
        if (child.TargetGone()) {
            child.lost = true;
            return;
        }
        try {
            child.Rewind();
        } catch (...) {
            ReportTweenFailure();
            child.lost = true;
        }
        return;
    }
    const double local = side == 1 ? e.span : std::clamp(to - e.start, 0.0, e.span);
    // A child past its end is rendered once and then left alone, so it does not keep overwriting
    // values set later.
    if (side == e.side && (side == 1 || local == e.local)) return;
    if (child.TargetGone()) {
        child.lost = true;
        return;
    }
    // Read before e.side changes: OnComplete fires only on the step that crosses the end.
    const bool completes = side == 1 && e.side != 1 && timeForward;
    e.side = side;
    e.local = local;
    // From here on `e` may move: the child's callbacks can add entries.
    try {
        child.Render(local, timeForward);
    } catch (...) {
        ReportTweenFailure();
        // A child that throws is marked lost, and the walk carries on with the others.
        child.lost = true;
        return;
    }
    if (child.Dropped()) return;
    FireTweenCallback(child.onUpdate, "tween OnUpdate");
    if (completes) FireTweenCallback(child.onComplete, "tween OnComplete");
}

// Puts children back at their starts, latest first, so the earliest one's start value stands.
// Fires no tween or sequence callbacks.
void Sequence::RewindTimeline() {
    std::vector<std::size_t> walk = Order();
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        Entry& e = entries[*it];
        if (!e.tween) {
            e.fired = false;
            continue;
        }
        if (e.side == -1) continue;
        e.side = -1;
        Tween& child = *e.tween;
        if (child.Dropped()) continue;
        if (child.TargetGone()) {
            child.lost = true;
            continue;
        }
        try {
            child.Rewind();
        } catch (...) {
            ReportTweenFailure();
            child.lost = true;
        }
    }
    head = 0;
}

void Sequence::Rewind() {
    RewindTimeline();
    loop = 0;
    at = 0;
}

void Sequence::FinishCycle() {
    MoveTimeline(Timeline(loop, duration), true);
    at = duration;
}

bool Sequence::Dropped() const {
    if (lost) return true;
    bool any = false;
    for (const Entry& e : entries) {
        if (!e.tween) continue;
        any = true;
        if (!e.tween->Dropped()) return false;
    }
    // A sequence of only callbacks has no target to lose, so it is not dropped; one with tweens is
    // dropped when all of them are.
    return any;
}

void Sequence::KillChildren() {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The copy keeps the child alive through its own OnKill.
        std::shared_ptr<Tween> child = entries[i].tween;
        if (!child || child->Dropped() || child->TargetGone()) continue;
        child->KillChildren();
        FireTweenCallback(child->onKill, "tween OnKill");
    }
}

}  // namespace Engine
