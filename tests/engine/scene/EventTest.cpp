/*
 * Exercises the event type's listener list where it is most easily broken: listeners added,
 * removed, cleared or destroyed from inside a running raise, and holds that end before or after
 * the event. Handlers write to local logs and counters captured by reference, and each test
 * compares those with the calls it expects, in subscription order. A listener stays until its
 * Subscription lets go, its owner dies, or the event is cleared or destroyed. Several handlers
 * capture a variable that is assigned only after they are subscribed, which works because nothing
 * runs before Invoke.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

// Length of the frame given to Scene::Frame, which has to run before a destroyed component's
// listener is expected to be gone.
constexpr double kStep = 1.0 / 60.0;

TEST(Events, AListenerAddedDuringARaiseWaitsForTheNextOne) {
    Engine::Event<int> event;
    std::vector<std::string> calls;
    std::vector<Engine::Subscription> late;
    // Adds its eight listeners in the first raise only: from then on the vector is no longer
    // empty, so a second raise does not grow the list again.
    auto first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Enough to move the listener list while this handler runs.
        if (late.empty())
            for (int k = 0; k < 8; ++k) late.push_back(event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); }));
    });
    auto second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });

    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));

    calls.clear();
    event.Invoke(2);
    // Two original listeners plus the eight late ones, called in the order they subscribed: "first
    // 2", "second 2", then "late 2" eight times.
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[1], "second 2");
    EXPECT_EQ(calls.back(), "late 2");
    EXPECT_EQ(event.Count(), 10u);
}

TEST(Events, AListenerRemovedDuringARaiseIsNotCalledFromThenOn) {
    enum class Removal { Reset, Destroyed, Cleared, Itself };
    struct Case {
        const char* name;
        Removal removal;
        std::vector<std::string> first, second;  // the calls of the raise that removes, and of the next
    };
    // With Cleared, b and c go before their turn, so the first raise logs only "a"; a is gone as
    // well, so the next logs nothing. With Itself, a finishes its call and b and c still run, then
    // the next raise has just those two.
    for (const Case& c : {Case{"a later one reset", Removal::Reset, {"a", "c"}, {"a", "c"}},
                          Case{"a later one destroyed", Removal::Destroyed, {"a", "c"}, {"a", "c"}},
                          Case{"all cleared", Removal::Cleared, {"a"}, {}},
                          Case{"the running one resets itself", Removal::Itself, {"a", "b", "c"}, {"b", "c"}}}) {
        SCOPED_TRACE(c.name);
        Engine::Event<> event;
        std::vector<std::string> calls;
        Engine::Subscription a, c3;
        // Held through a pointer so that the handler can end the subscription's life mid-raise,
        // not just reset it.
        auto b = std::make_unique<Engine::Subscription>();
        a = event.Subscribe([&] {
            switch (c.removal) {
                case Removal::Reset: b->Reset(); break;
                case Removal::Destroyed: b.reset(); break;
                case Removal::Cleared: event.Clear(); break;
                case Removal::Itself: a.Reset(); break;
            }
            calls.push_back("a");  // the handler's captures are still there after its own removal
        });
        *b = event.Subscribe([&] { calls.push_back("b"); });
        c3 = event.Subscribe([&] { calls.push_back("c"); });

        event.Invoke();
        EXPECT_EQ(calls, c.first);
        calls.clear();
        // What was removed stays removed; the first listener does its removal again, harmlessly.
        if (c.removal == Removal::Destroyed) b = std::make_unique<Engine::Subscription>();
        event.Invoke();
        EXPECT_EQ(calls, c.second);
    }
}

TEST(Events, ASubscriptionRemovesOnDestructionAndMovesItsHold) {
    Engine::Event<> event;
    int calls = 0;
    {
        Engine::Subscription outer;
        {
            Engine::Subscription inner = event.Subscribe([&] { ++calls; });
            EXPECT_TRUE(inner.Active());
            outer = std::move(inner);
            EXPECT_FALSE(inner.Active());  // NOLINT(bugprone-use-after-move): moved-from reads as empty
        }
        // The moved-from inner has been destroyed by now; its destructor must not take away the
        // listener that outer holds.
        event.Invoke();
        EXPECT_EQ(calls, 1) << "the moved-to subscription still listens";
        Engine::Subscription other = event.Subscribe([&] { calls += 10; });
        outer = std::move(other);  // drops the first listener, takes the second
        event.Invoke();
        // The raise before left 1 and the second listener adds 10. Had the assignment kept the
        // first listener too, this would be 12.
        EXPECT_EQ(calls, 11);
    }
    event.Invoke();
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(event.HasListeners());
}

TEST(Events, ASubscriptionMayOutliveItsEventAndAnEventMayEndInsideItsRaise) {
    Engine::Subscription kept;
    int later = 0;
    {
        Engine::Event<> event;
        kept = event.Subscribe([] {});
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_FALSE(kept.Active());
    kept.Reset();  // the event is gone: nothing to do

    auto event = std::make_unique<Engine::Event<>>();
    // Destroys the event while its own Invoke is still on the stack, so Invoke may not touch the
    // event's members once this handler returns.
    auto first = event->Subscribe([&] { event.reset(); });
    auto second = event->Subscribe([&] { ++later; });
    event->Invoke();
    EXPECT_EQ(later, 0) << "the raise ends with its event";
    EXPECT_FALSE(second.Active());
}

// A component that counts a scene event's raises and reads its own fields when called.
struct Listener : Engine::Component {
    // Shared so that a test can keep a copy and read the count after the component itself has been
    // freed.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::vector<int> seen;
    void Hear(int v) {
        seen.push_back(v);
        ++*calls;
    }
};

TEST(Events, AnOwnedListenerDiesWithItsOwner) {
    Engine::Scene scene;
    Engine::Event<int> event;
    auto& first = scene.CreateObject("first").AddComponent<Listener>();
    auto& second = scene.CreateObject("second").AddComponent<Listener>();
    // Taken before the destruction, since the reference to the first component dangles after the
    // frame below.
    std::shared_ptr<int> firstCalls = first.calls, secondCalls = second.calls;
    event.Add(first, [&first](int v) { first.Hear(v); });
    event.Add(second, [&second](int v) { second.Hear(v); });
    EXPECT_EQ(event.Count(), 2u);

    event.Invoke(1);
    scene.Destroy(first.sceneObject());
    scene.Frame(kStep);
    // Checked before the next raise: the count already leaves out the dead owner's listener
    // without an Invoke to sweep it.
    EXPECT_EQ(event.Count(), 1u);
    event.Invoke(2);  // the destroyed one's handler would touch a freed component

    EXPECT_EQ(*firstCalls, 1);
    EXPECT_EQ(*secondCalls, 2);
}

TEST(Events, AnOwnerDestroyedDuringARaiseIsNotCalledInIt) {
    // A plain owner (not a scene object) whose life ends inside a listener.
    struct Owner : Engine::Object {
        std::vector<int>* log;
        explicit Owner(std::vector<int>& l) : log(&l) {}
    };
    Engine::Event<> event;
    std::vector<int> log;
    auto owner = std::make_unique<Owner>(log);
    event.AddUnowned([&] {
        log.push_back(1);
        owner.reset();
    });
    // Captures the raw pointer, not the unique_ptr, which the first listener empties; a call after
    // that would go through a freed owner.
    event.Add(*owner, [o = owner.get()] { o->log->push_back(2); });
    event.Invoke();
    event.Invoke();
    // One entry per raise, both from the unowned listener; a 2 would mean the dead owner's handler
    // ran. The second raise resets an already empty pointer, which does nothing.
    EXPECT_EQ(log, (std::vector<int>{1, 1}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Events, AThrowingListenerLeavesTheEventUsable) {
    Engine::Event<> event;
    int calls = 0;
    // Removed inside a raise that then ends by exception, so the removal must hold even though the
    // raise never finishes normally.
    Engine::Subscription removedInRaise;
    auto thrower = event.Subscribe([&] {
        removedInRaise.Reset();
        throw std::runtime_error("listener failed");
    });
    removedInRaise = event.Subscribe([&] { calls += 100; });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    thrower.Reset();
    auto counter = event.Subscribe([&] { ++calls; });
    event.Invoke();
    EXPECT_EQ(calls, 1);
    // Only the counter is left: the thrower was reset by hand and the other listener during the
    // failed raise. Had that one survived, calls would also be 101.
    EXPECT_EQ(event.Count(), 1u);
}

// A handler that holds the last hold of other subscriptions to its own event: freeing it
// removes them while the event is dropping it.
TEST(Events, AHandlerWhoseCapturesRemoveFromItsEventIsFreedSafely) {
    enum class Drop { Reset, Clear, EventDestroyed, OwnerDestroyed };
    for (Drop drop : {Drop::Reset, Drop::Clear, Drop::EventDestroyed, Drop::OwnerDestroyed}) {
        SCOPED_TRACE(static_cast<int>(drop));
        auto event = std::make_unique<Engine::Event<>>();
        auto owner = std::make_unique<Engine::Object>();
        int calls = 0;
        std::vector<std::shared_ptr<Engine::Subscription>> held;
        // These three come before the handler that will hold them, so a raise reaches them first.
        for (int k = 0; k < 3; ++k) held.push_back(std::make_shared<Engine::Subscription>(event->Subscribe([&] { ++calls; })));
        Engine::Subscription holder;
        if (drop == Drop::OwnerDestroyed) event->Add(*owner, [held] {});
        else holder = event->Subscribe([held] {});
        // The handler's copy of the vector is now the sole holder, so freeing the handler destroys
        // three subscriptions, and each removes its listener from the list being changed.
        held.clear();

        switch (drop) {
            case Drop::Reset: holder.Reset(); break;
            case Drop::Clear: event->Clear(); break;
            case Drop::EventDestroyed: event.reset(); break;
            case Drop::OwnerDestroyed:
                owner.reset();
                event->Invoke();  // sweeps the dead owner's listener after the raise
                break;
        }
        // Null after EventDestroyed, where getting through the destruction is itself the check.
        if (event) {
            // In the OwnerDestroyed case the raise in the switch has already called the three held
            // listeners, so the count starts afresh here.
            calls = 0;
            event->Invoke();
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(event->Count(), 0u);
        }
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
