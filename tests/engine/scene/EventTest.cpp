#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Event.h"

namespace GORVEX_TEST_FILE {

namespace {

TEST(Events, ARaiseCallsTheListenersPresentWhenItBegan) {
    Engine::Event<int> event;
    std::vector<std::string> calls;
    Engine::EventToken second = 0, late = 0;
    event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);  // removed during the raise: still called this time
        if (!late) late = event.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });

    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));

    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Events, RemovingAnUnknownOrRepeatedTokenChangesNothing) {
    Engine::Event<> event;
    int calls = 0;
    auto token = event.Add([&] { ++calls; });
    event.Add([&] { calls += 10; });
    event.Remove(token);
    event.Remove(token);
    event.Remove(12345);
    event.Invoke();
    EXPECT_EQ(calls, 10);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
