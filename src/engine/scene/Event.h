#pragma once
// Multicast callbacks, raised synchronously. A raise calls the listeners present
// when it began, in the order they were added: one added during a raise waits
// for the next raise; one removed during a raise (its subscription ended, its
// owner destroyed) is not called from then on, in that raise or any later one.
//
// Every listener has an end that somebody owns:
//   Subscribe(handler)     returns a Subscription that removes the listener when
//                          it is reset or destroyed (keep it in a field);
//   Add(owner, handler)    the listener is dropped once the owner (a component or
//                          scene object) is destroyed;
//   AddUnowned(handler)    lives as long as the event: for handlers that capture
//                          nothing that can go away before it.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace Engine {

namespace Detail {

// The listener list, shared by the event, the raises under way and (weakly) the
// subscriptions, so that either side may go first.
class EventCore {
public:
    struct Listener {
        virtual ~Listener() = default;
        std::uint64_t id = 0;
        std::shared_ptr<LifeToken> owner;  // empty: not tied to an object
        bool removed = false;
        bool Live() const { return !removed && (!owner || owner->alive); }
    };

    std::uint64_t Insert(std::unique_ptr<Listener> listener) {
        if (raising == 0 && listeners.size() >= sweepAt) Sweep();
        listener->id = ++lastId;
        listeners.push_back(std::move(listener));
        return lastId;
    }

    void Remove(std::uint64_t id) {
        for (std::size_t i = 0; i < listeners.size(); ++i)
            if (listeners[i]->id == id) {
                if (raising > 0) {
                    // A raise may be inside this very handler: the entry stays until it ends.
                    listeners[i]->removed = true;
                    swept = false;
                } else {
                    // Freed once out of the list: the handler's captures may reach this event.
                    std::unique_ptr<Listener> gone = std::move(listeners[i]);
                    listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
    }

    bool Contains(std::uint64_t id) const {
        for (const auto& l : listeners)
            if (l->id == id) return l->Live();
        return false;
    }

    void RemoveAll() {
        if (raising > 0) {
            for (auto& l : listeners) l->removed = true;
            swept = false;
        } else {
            std::vector<std::unique_ptr<Listener>> gone = std::move(listeners);
            listeners.clear();
        }
    }

    std::size_t LiveCount() const {
        std::size_t n = 0;
        for (const auto& l : listeners) n += l->Live() ? 1 : 0;
        return n;
    }

    bool Empty() const { return listeners.empty(); }

    // Drops removed listeners and those whose owner is gone.
    void Sweep() {
        std::vector<std::unique_ptr<Listener>> gone;
        std::size_t kept = 0;
        for (auto& l : listeners) {
            if (l->Live()) listeners[kept++] = std::move(l);
            else gone.push_back(std::move(l));
        }
        listeners.resize(kept);
        swept = true;
        sweepAt = std::max<std::size_t>(8, 2 * listeners.size());
    }

    // Entries are never erased while raising > 0, and each lives in its own allocation,
    // so the one being called stays put when a handler adds more.
    std::vector<std::unique_ptr<Listener>> listeners;
    int raising = 0;
    bool swept = true;  // no entry marked removed since the last sweep
    bool closed = false;  // the event is gone
    std::size_t sweepAt = 8;
    std::uint64_t lastId = 0;
};

}  // namespace Detail

// One listener's hold on its event: removes it when reset, reassigned or destroyed.
// Move-only; outliving the event is fine.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept : core(std::move(other.core)), id(std::exchange(other.id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core = std::move(other.core);
            id = std::exchange(other.id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto c = core.lock()) c->Remove(id);
        core.reset();
        id = 0;
    }
    // Still listening: not reset, and the event is alive.
    bool Active() const {
        auto c = core.lock();
        return c && !c->closed && c->Contains(id);
    }
    explicit operator bool() const { return Active(); }

private:
    template <class...>
    friend class Event;
    Subscription(const std::shared_ptr<Detail::EventCore>& core, std::uint64_t id) : core(core), id(id) {}

    std::weak_ptr<Detail::EventCore> core;
    std::uint64_t id = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Listeners belong to the object that holds the event, not to its value: a copy or a
    // moved-to event starts with none, and assigning keeps the listeners of the target.
    Event(const Event&) {}
    Event(Event&&) noexcept {}
    Event& operator=(const Event&) { return *this; }
    Event& operator=(Event&&) noexcept { return *this; }
    ~Event() {
        if (!core) return;
        core->closed = true;
        core->RemoveAll();
    }

    Subscription Subscribe(Handler handler) {
        auto& c = Core();
        return Subscription(core, c.Insert(Make(std::move(handler), nullptr)));
    }

    // Dropped once the owner is destroyed; the handler is never called after that.
    void Add(const Object& owner, Handler handler) { Core().Insert(Make(std::move(handler), owner.Token())); }

    void AddUnowned(Handler handler) { Core().Insert(Make(std::move(handler), nullptr)); }

    void Clear() {
        if (core) core->RemoveAll();
    }
    bool HasListeners() const { return core && core->LiveCount() > 0; }
    std::size_t Count() const { return core ? core->LiveCount() : 0; }

    // Exceptions from a listener propagate to the raiser, like any other call;
    // the frame loop's guard catches them at the callback that raised.
    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        InvokeEach([&](const Handler& handler) {
            handler(args...);
            return true;
        });
    }

    // A raise that hands each listener's handler to `call` (which returns whether to go on)
    // instead of calling it: for a raiser that guards every listener on its own or stops
    // part way. Which listeners it reaches follows the same rules as Invoke.
    template <class Call>
    void InvokeEach(Call&& call) const {
        if (!core || core->Empty()) return;
        // Held: a listener may destroy the event itself.
        std::shared_ptr<Detail::EventCore> held = core;
        Raise raise(*held);
        const std::size_t count = held->listeners.size();
        for (std::size_t i = 0; i < count && !held->closed; ++i) {
            auto& listener = static_cast<Entry&>(*held->listeners[i]);
            if (!listener.Live()) {
                held->swept = false;
                continue;
            }
            if (!call(std::as_const(listener.handler))) return;
        }
    }

private:
    struct Entry final : Detail::EventCore::Listener {
        Handler handler;
    };

    // Counts the raise and sweeps after the outermost one, also when a listener throws.
    struct Raise {
        explicit Raise(Detail::EventCore& core) : core(core) { ++core.raising; }
        ~Raise() {
            if (--core.raising == 0 && !core.swept) core.Sweep();
        }
        Raise(const Raise&) = delete;
        Raise& operator=(const Raise&) = delete;
        Detail::EventCore& core;
    };

    static std::unique_ptr<Detail::EventCore::Listener> Make(Handler handler, std::shared_ptr<LifeToken> owner) {
        auto entry = std::make_unique<Entry>();
        entry->handler = std::move(handler);
        entry->owner = std::move(owner);
        return entry;
    }

    Detail::EventCore& Core() {
        if (!core) core = std::make_shared<Detail::EventCore>();
        return *core;
    }

    std::shared_ptr<Detail::EventCore> core;
};

}  // namespace Engine
