#pragma once
// Routines are C++20 coroutines stepped by the scene between frames:
//
//   Engine::Routine Blink(Light& light) {
//       while (true) {
//           light.on = !light.on;
//           co_await Engine::WaitForSeconds(0.5);
//       }
//   }
//
// A routine runs at once until its first wait when started, then resumes after
// the frame's updates, in the order the routines were started. One that belongs
// to a component stops when its object is deactivated or destroyed; one that
// belongs to the scene lives as long as the scene. A routine may co_await another
// routine, which then runs inside it.
#include "engine/scene/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Component;
class Time;
class RoutineScheduler;
struct RoutineState;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Handle continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    Handle await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Until, While };

struct RoutineState {
    Routine::Handle root;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::int64_t frame = 0;
    std::function<bool()> predicate;
    Component* owner = nullptr;
    const Time* time = nullptr;
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t order = 0;  // start order: the passes resume routines in it
    bool running = false;
    bool stopped = false;
    bool sleeping = false;  // in the scheduler's queue of timed waits

    ~RoutineState();
    void DestroyFrame();
};

// A handle to stop a routine early. It reads as not running once the routine
// ended, was stopped, or its owner went away.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state(std::move(state)) {}
    bool IsRunning() const;
    void Stop();
    // Ends the routine's current wait, whatever it waits for: it goes on in the next pass,
    // or in the running pass when that has not reached it yet. Nothing while it runs.
    void Wake();
    explicit operator bool() const { return IsRunning(); }

private:
    std::weak_ptr<RoutineState> state;
};

// Waits. Each suspends the routine that awaits it.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Ends in the first frame whose game time is at least the time of the frame it
// began in plus the duration.
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitForMilliseconds : WaitForSeconds {
    explicit WaitForMilliseconds(double ms) : WaitForSeconds(ms / 1000.0) {}
};

// Checked at once and then after each frame's updates.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait and keeps it for the later passes.
    RoutineHandle Start(Routine routine, Component* owner);
    // Resumes every routine whose wait is over, in start order.
    void ResumePass();
    // Stops every routine of the owner.
    void StopOwned(Component* owner);
    // Stops every routine, those started meanwhile too (a routine's frame, freed here, may
    // start one from a destructor).
    void StopAll();
    std::size_t Count() const;

private:
    friend class RoutineHandle;
    using Entry = std::shared_ptr<RoutineState>;
    struct Sleeper {
        double until;
        std::uint64_t order;
        Entry state;
    };
    void Resume(RoutineState& state);
    bool Ready(const RoutineState& state) const;
    void Compact();
    // After the routine ran: a timed wait goes to the queue, any other wait to `awake`.
    void File(const Entry& state, std::vector<Entry>& awakeList);
    void Woken(const Entry& state);
    static bool Later(const Sleeper& a, const Sleeper& b);

    const Time& time;
    // Every routine, in start order.
    std::vector<Entry> entries;
    // The routines that do not wait for time, in start order: the pass looks at these and
    // at those whose time came, so a routine that waits for seconds costs nothing until due.
    std::vector<Entry> awake;
    // Timed waits, the earliest first (a heap). Entries of routines woken or stopped since
    // stay until they come up or the queue is rebuilt.
    std::vector<Sleeper> sleepers;
    std::uint64_t nextOrder = 0;
    std::vector<Entry> passBuffer, keptBuffer;
    // The pass under way: its routines, and how far it got.
    std::vector<Entry>* passList = nullptr;
    std::size_t passAt = 0;
    // While the resume pass or a stop walks `entries`, stopped routines stay in place (no Compact).
    bool passing = false;
    bool stoppedInPass = false;  // something was stopped while the pass ran: compact after it
    int stopping = 0;
};

}  // namespace Engine
