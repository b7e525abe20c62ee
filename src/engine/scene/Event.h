#pragma once
// Multicast callbacks. A raise calls the listeners present when it began:
// adding or removing during a raise takes effect at the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) {
        EventToken token = ++lastToken;
        Writable().push_back({token, std::move(handler)});
        return token;
    }

    // Removes the listener added under the token; unknown tokens are ignored.
    void Remove(EventToken token) {
        if (!listeners) return;
        auto it = Find(token);
        if (it == listeners->end()) return;
        auto index = it - listeners->begin();
        auto& list = Writable();
        list.erase(list.begin() + index);
    }

    void Clear() { listeners.reset(); }
    bool HasListeners() const { return listeners && !listeners->empty(); }
    std::size_t Count() const { return listeners ? listeners->size() : 0; }

    // Exceptions from a listener propagate to the raiser, like any other call;
    // the frame loop's guard catches them at the callback that raised.
    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        if (!listeners || listeners->empty()) return;
        std::shared_ptr<const List> snapshot = listeners;
        for (const auto& listener : *snapshot) listener.handler(args...);
    }

private:
    struct Listener {
        EventToken token;
        Handler handler;
    };
    using List = std::vector<Listener>;

    typename List::const_iterator Find(EventToken token) const {
        auto it = listeners->begin();
        while (it != listeners->end() && it->token != token) ++it;
        return it;
    }

    // Copy on write: a raise in progress holds the old list.
    List& Writable() {
        if (!listeners) listeners = std::make_shared<List>();
        else if (listeners.use_count() > 1) listeners = std::make_shared<List>(*listeners);
        return *listeners;
    }

    std::shared_ptr<List> listeners;
    EventToken lastToken = 0;
};

}  // namespace Engine
