#include "engine/scene/Routine.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Guard.h"
#include "engine/time/Time.h"

namespace Engine {
namespace {

// A wait that ends this close to its deadline counts as ended: variable steps add
// rounding that must not push a wait into the next frame.
constexpr double kWaitEpsilon = 1e-9;

RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }

void Suspend(Routine::Handle h, WaitKind kind) {
    RoutineState& s = StateOf(h);
    s.current = h;
    s.wait = kind;
}

}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    Handle parent = h.promise().continuation;
    if (parent) {
        StateOf(h).current = parent;
        return parent;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::Handle Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    child.state->current = handle;
    return handle;
}

void Routine::await_resume() {
    if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

RoutineState::~RoutineState() { DestroyFrame(); }

void RoutineState::DestroyFrame() {
    if (root) {
        Routine::Handle h = root;
        root = {};
        current = {};
        predicate = nullptr;
        h.destroy();
    }
}

bool RoutineHandle::IsRunning() const {
    auto s = state.lock();
    return s && !s->stopped && s->root && !s->root.done();
}

void RoutineHandle::Stop() {
    auto s = state.lock();
    if (!s || s->stopped) return;
    s->stopped = true;
    if (s->owner) s->owner->ForgetRoutine(s.get());
    s->owner = nullptr;
    if (!s->running) s->DestroyFrame();
}

void RoutineHandle::Wake() {
    auto s = state.lock();
    if (!s || s->stopped || s->running || !s->root) return;
    s->wait = WaitKind::None;
    s->predicate = nullptr;
}

void WaitForNextFrame::await_suspend(Routine::Handle h) noexcept {
    Suspend(h, WaitKind::NextFrame);
    StateOf(h).frame = StateOf(h).time->FrameCount();
}

void WaitForSeconds::await_suspend(Routine::Handle h) noexcept {
    Suspend(h, WaitKind::Seconds);
    StateOf(h).until = StateOf(h).time->TimeSinceStart() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    Suspend(h, WaitKind::Until);
    StateOf(h).predicate = std::move(predicate);
}

void WaitWhile::await_suspend(Routine::Handle h) noexcept {
    Suspend(h, WaitKind::While);
    StateOf(h).predicate = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto state = std::make_shared<RoutineState>();
    state->root = routine.Release();
    if (!state->root) return {};
    state->root.promise().state = state.get();
    state->current = state->root;
    state->owner = owner;
    state->time = &time;
    if (owner) owner->RememberRoutine(state.get());
    entries.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    state.predicate = nullptr;
    state.running = true;
    Guarded([&] { state.current.resume(); }, "routine");
    state.running = false;
    if (state.stopped) {
        state.DestroyFrame();
        return;
    }
    if (state.root.done()) {
        if (state.root.promise().error) ReportException(state.root.promise().error, "routine");
        state.stopped = true;
        if (state.owner) state.owner->ForgetRoutine(&state);
        state.owner = nullptr;
        state.DestroyFrame();
    }
}

bool RoutineScheduler::Ready(const RoutineState& state) const {
    switch (state.wait) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return time.FrameCount() > state.frame;
        case WaitKind::Seconds: return time.TimeSinceStart() + kWaitEpsilon >= state.until;
        case WaitKind::Until: return state.predicate();
        case WaitKind::While: return !state.predicate();
    }
    return true;
}

void RoutineScheduler::ResumePass() {
    passing = true;
    // Routines started during the pass ran up to their first wait already: they join the next.
    // Most routines of a big world wait for time to pass: those are checked in place, and
    // only a condition, which may throw, is asked under the guard. The list is compacted
    // only when the pass met a routine that is over.
    const std::size_t count = entries.size();
    bool over = false;
    const double now = time.TimeSinceStart();
    const auto frame = time.FrameCount();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *entries[i];
        if (state.stopped || !state.root) {
            over = true;
            continue;
        }
        if (state.wait == WaitKind::Seconds && now + kWaitEpsilon < state.until) continue;
        if (state.wait == WaitKind::NextFrame && frame <= state.frame) continue;
        bool ready = false;
        if (state.wait == WaitKind::Until || state.wait == WaitKind::While)
            Guarded([&] { ready = Ready(state); }, "routine wait");
        else
            ready = true;
        if (ready) Resume(state);
        over = over || state.stopped || !state.root;
    }
    passing = false;
    if (stopping == 0 && (over || stoppedInPass)) Compact();
    stoppedInPass = false;
}

void RoutineScheduler::Compact() {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::shared_ptr<RoutineState>& s) { return s->stopped || !s->root; }),
                  entries.end());
}

void RoutineScheduler::StopOwned(Component* owner) {
    std::vector<RoutineState*> owned = owner->TakeRoutines();
    if (owned.empty()) return;
    // The states stay in `entries` until the walk ends: a freed frame's destructors may stop more.
    ++stopping;
    for (RoutineState* s : owned) {
        s->stopped = true;
        s->owner = nullptr;
        if (!s->running) s->DestroyFrame();
    }
    if (passing) stoppedInPass = true;
    if (--stopping == 0 && !passing) Compact();
}

void RoutineScheduler::StopAll() {
    ++stopping;
    // By index and to the current end: freeing a frame runs the destructors of its locals,
    // which may start or stop routines.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::shared_ptr<RoutineState> s = entries[i];
        s->stopped = true;
        if (s->owner) s->owner->ForgetRoutine(s.get());
        s->owner = nullptr;
        if (!s->running) s->DestroyFrame();
    }
    if (passing) stoppedInPass = true;
    if (--stopping == 0 && !passing) Compact();
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& s) {
        return !s->stopped && s->root;
    }));
}

}  // namespace Engine
