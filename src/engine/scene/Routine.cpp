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
    if (s->sleeping && s->scheduler) s->scheduler->Woken(s);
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
    state->scheduler = this;
    state->order = nextOrder++;
    if (owner) owner->RememberRoutine(state.get());
    entries.push_back(state);
    Resume(*state);
    // Started during a pass, it joins the next one (it is later in start order than all).
    File(state, awake);
    return RoutineHandle(state);
}

bool RoutineScheduler::Later(const Sleeper& a, const Sleeper& b) {
    return a.until > b.until || (a.until == b.until && a.order > b.order);
}

void RoutineScheduler::File(const Entry& state, std::vector<Entry>& awakeList) {
    if (state->stopped || !state->root) return;
    if (state->wait != WaitKind::Seconds) {
        awakeList.push_back(state);
        return;
    }
    state->sleeping = true;
    sleepers.push_back({state->until, state->order, state});
    std::push_heap(sleepers.begin(), sleepers.end(), &Later);
}

void RoutineScheduler::Woken(const Entry& entry) {
    RoutineState& state = *entry;
    state.sleeping = false;  // its queue entry goes stale
    // Not reached yet by the running pass: it goes on in its place there, else in the next.
    if (passList) {
        auto& list = *passList;
        const auto from = list.begin() + static_cast<std::ptrdiff_t>(std::min(passAt + 1, list.size()));
        if (passAt < list.size() && list[passAt]->order < state.order) {
            list.insert(std::lower_bound(from, list.end(), state.order,
                                         [](const Entry& e, std::uint64_t order) { return e->order < order; }),
                        entry);
            return;
        }
    }
    awake.insert(std::lower_bound(awake.begin(), awake.end(), state.order,
                                  [](const Entry& e, std::uint64_t order) { return e->order < order; }),
                 entry);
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
    const double now = time.TimeSinceStart();
    const auto frame = time.FrameCount();
    // This pass: the routines that wait for no time, and those whose time came, in start
    // order. Routines started during the pass ran up to their first wait already: they
    // join the next.
    std::vector<Entry>& pass = passBuffer;  // kept between passes: no allocation a frame
    pass.swap(awake);
    const std::size_t awakeCount = pass.size();
    while (!sleepers.empty() && now + kWaitEpsilon >= sleepers.front().until) {
        std::pop_heap(sleepers.begin(), sleepers.end(), &Later);
        Entry state = std::move(sleepers.back().state);
        sleepers.pop_back();
        // Stale: woken since (it is among the awake) or stopped.
        if (!state->sleeping || state->stopped || !state->root || state->wait != WaitKind::Seconds) continue;
        state->sleeping = false;
        pass.push_back(std::move(state));
    }
    if (pass.size() > awakeCount) {
        const auto byOrder = [](const Entry& a, const Entry& b) { return a->order < b->order; };
        std::sort(pass.begin() + static_cast<std::ptrdiff_t>(awakeCount), pass.end(), byOrder);
        std::inplace_merge(pass.begin(), pass.begin() + static_cast<std::ptrdiff_t>(awakeCount), pass.end(), byOrder);
    }
    // Meanwhile `awake` gathers the routines started during the pass, and those woken
    // after the pass went by them.
    passList = &pass;
    bool over = false;
    std::vector<Entry>& kept = keptBuffer;
    for (passAt = 0; passAt < pass.size(); ++passAt) {
        // The list may grow meanwhile (a routine woken ahead): its entry keeps the state.
        RoutineState* state = pass[passAt].get();
        if (state->stopped || !state->root) {
            over = true;
            continue;
        }
        bool ready = false;
        switch (state->wait) {
            case WaitKind::Seconds: ready = now + kWaitEpsilon >= state->until; break;
            case WaitKind::NextFrame: ready = frame > state->frame; break;
            case WaitKind::Until:
            case WaitKind::While: Guarded([&] { ready = Ready(*state); }, "routine wait"); break;
            case WaitKind::None: ready = true; break;
        }
        if (ready) Resume(*state);
        over = over || state->stopped || !state->root;
        File(pass[passAt], kept);
    }
    passList = nullptr;
    passAt = 0;
    pass.clear();
    // `awake` holds what was started during the pass, or woken after the pass went by it.
    const auto byOrder = [](const Entry& a, const Entry& b) { return a->order < b->order; };
    if (!awake.empty()) {
        std::sort(awake.begin(), awake.end(), byOrder);
        const std::size_t mid = kept.size();
        kept.insert(kept.end(), std::make_move_iterator(awake.begin()), std::make_move_iterator(awake.end()));
        std::inplace_merge(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(mid), kept.end(), byOrder);
        awake.clear();
    }
    awake.swap(kept);
    passing = false;
    if (stopping == 0 && (over || stoppedInPass)) Compact();
    stoppedInPass = false;
}

void RoutineScheduler::Compact() {
    const auto over = [](const Entry& s) { return s->stopped || !s->root; };
    std::erase_if(entries, over);
    std::erase_if(awake, over);
    // Stale queue entries are dropped when they outnumber the routines.
    if (sleepers.size() > 2 * entries.size() + 64) {
        std::erase_if(sleepers, [](const Sleeper& s) {
            return !s.state->sleeping || s.state->stopped || !s.state->root || s.state->wait != WaitKind::Seconds;
        });
        std::make_heap(sleepers.begin(), sleepers.end(), &Later);
    }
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
