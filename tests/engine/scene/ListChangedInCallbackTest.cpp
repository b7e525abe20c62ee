// Callbacks that change the list the engine is walking to call them: children added or
// moved while activation walks them, components added or destroyed while destruction
// walks them, routines started or stopped while their frames are freed. Each case used
// to read freed vector storage; under the sanitizers it fails loudly, elsewhere it
// shows as a wrong count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Ref;
using Engine::Routine;
using Engine::Scene;
using Engine::SceneObject;

constexpr double kStep = 1.0 / 60.0;

// Runs a hook from one lifecycle callback and counts them all.
struct Hooked : Engine::Component {
    std::function<void(Hooked&)> onAwake, onEnable, onDisable, onDestroy;
    int awakes = 0, enables = 0, disables = 0, destroys = 0;
    void Awake() override {
        ++awakes;
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        ++enables;
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        ++disables;
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        ++destroys;
        if (onDestroy) onDestroy(*this);
    }
};

struct Plain : Engine::Component {
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// ---------------------------------------------------------------- activation walks the children

TEST(ListChangedInCallback, ChildrenAddedWhileActivationWalksThemWakeOnceAndTheWalkGoesOn) {
    enum class Hook { Awake, OnEnable };
    enum class Activation { SetActive, SetParent };
    struct Case {
        const char* name;
        Hook hook;
        Activation activation;
    };
    for (const Case& c : {Case{"Awake, SetActive", Hook::Awake, Activation::SetActive},
                          Case{"OnEnable, SetActive", Hook::OnEnable, Activation::SetActive},
                          Case{"Awake, SetParent", Hook::Awake, Activation::SetParent},
                          Case{"OnEnable, SetParent", Hook::OnEnable, Activation::SetParent}}) {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto& shelf = scene.CreateObject("inactive shelf");
        shelf.SetActive(false);
        auto& parent = scene.CreateObject("parent", c.activation == Activation::SetParent ? &shelf.transform() : nullptr);
        if (c.activation == Activation::SetActive) parent.SetActive(false);
        // Four children fill the list's storage; each one adds two siblings when it wakes.
        std::vector<Hooked*> first;
        for (int i = 0; i < 4; ++i) {
            auto& child = scene.CreateObject("child " + std::to_string(i), &parent.transform());
            Hooked& h = child.AddComponent<Hooked>();
            auto addSiblings = [&parent, &scene](Hooked&) {
                for (int k = 0; k < 2; ++k) scene.CreateObject("added", &parent.transform()).AddComponent<Plain>();
            };
            (c.hook == Hook::Awake ? h.onAwake : h.onEnable) = addSiblings;
            first.push_back(&h);
        }

        if (c.activation == Activation::SetActive) parent.SetActive(true);
        else parent.transform().SetParent(nullptr);

        ASSERT_EQ(parent.transform().ChildCount(), 12);
        for (Hooked* h : first) {
            EXPECT_EQ(h->awakes, 1);
            EXPECT_EQ(h->enables, 1);
        }
        for (Engine::Transform* child : parent.transform().Children()) {
            EXPECT_TRUE(child->sceneObject().ActiveInHierarchy()) << child->sceneObject().Name();
            if (Plain* added = child->sceneObject().GetComponent<Plain>()) {
                EXPECT_EQ(added->awakes, 1);
            }
        }
    }
}

TEST(ListChangedInCallback, AChildMovedAwayWhileDeactivationWalksTheChildrenSkipsNoSibling) {
    Scene scene;
    auto& elsewhere = scene.CreateObject("elsewhere");
    auto& parent = scene.CreateObject("parent");
    std::vector<Hooked*> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(&scene.CreateObject("child " + std::to_string(i), &parent.transform()).AddComponent<Hooked>());
    // The first child to switch off moves itself to an active parent, and so on again.
    children[0]->onDisable = [&](Hooked& self) { self.transform().SetParent(&elsewhere.transform()); };

    parent.SetActive(false);

    EXPECT_EQ(parent.transform().ChildCount(), 3);
    EXPECT_EQ(elsewhere.transform().ChildCount(), 1);
    EXPECT_TRUE(children[0]->IsActiveAndEnabled());
    EXPECT_EQ(children[0]->enables, 2);
    for (int i : {1, 2, 3}) {
        EXPECT_FALSE(children[i]->IsActiveAndEnabled()) << "child " << i;
        EXPECT_EQ(children[i]->disables, 1) << "child " << i;
    }
}

// ---------------------------------------------------------------- destruction walks the components

TEST(ListChangedInCallback, ComponentsAddedByTheirObjectsDestructionNeverWake) {
    enum class Hook { OnDisable, OnDestroy };
    for (Hook hook : {Hook::OnDisable, Hook::OnDestroy}) {
        SCOPED_TRACE(hook == Hook::OnDisable ? "OnDisable" : "OnDestroy");
        Scene scene;
        auto& object = scene.CreateObject("doomed");
        // Two components fill the list's storage; the first adds four while it goes.
        Hooked& adder = object.AddComponent<Hooked>();
        Hooked& second = object.AddComponent<Hooked>();
        std::vector<Ref<Plain>> added;
        (hook == Hook::OnDisable ? adder.onDisable : adder.onDestroy) = [&](Hooked& self) {
            for (int k = 0; k < 4; ++k) {
                Plain& p = self.sceneObject().AddComponent<Plain>();
                EXPECT_EQ(p.awakes, 0) << "a component of an object being destroyed wakes";
                added.emplace_back(&p);
            }
        };
        Ref<Hooked> secondRef(&second);
        scene.Destroy(object);
        scene.Frame(kStep);

        EXPECT_FALSE(secondRef);
        ASSERT_EQ(added.size(), 4u);
        for (const auto& p : added) EXPECT_FALSE(p) << "outlived its object";
    }
}

TEST(ListChangedInCallback, DestroyingPartsOfADyingTreeFromItsCallbacksFreesEachOnce) {
    Scene scene;
    auto& root = scene.CreateObject("root");
    auto& child = scene.CreateObject("child", &root.transform());
    Hooked& rootHook = root.AddComponent<Hooked>();
    Hooked& childHook = child.AddComponent<Hooked>();
    Plain& childPlain = child.AddComponent<Plain>();
    Ref<SceneObject> lateRef;
    // While the root switches off, it asks for the destruction of what goes with it anyway;
    // while it is destroyed, it attaches a child and destroys that too.
    rootHook.onDisable = [&](Hooked&) {
        scene.Destroy(child);
        scene.Destroy(childPlain);
    };
    rootHook.onDestroy = [&](Hooked&) {
        SceneObject& late = scene.CreateObject("late", &root.transform());
        lateRef = Ref<SceneObject>(&late);
        scene.Destroy(late);
    };
    Ref<Hooked> childRef(&childHook);

    scene.Destroy(root);
    scene.Frame(kStep);

    EXPECT_FALSE(childRef);
    EXPECT_FALSE(lateRef) << "the child attached during OnDestroy is destroyed at its own request";
    EXPECT_EQ(scene.ObjectCount(), 0u);
    scene.Frame(kStep);
}

TEST(ListChangedInCallback, AMemberOfADyingTreeMovedAwayByACallbackLeavesItsNewParent) {
    Scene scene;
    auto& keeper = scene.CreateObject("keeper");
    auto& root = scene.CreateObject("root");
    auto& child = scene.CreateObject("child", &root.transform());
    child.AddComponent<Hooked>().onDisable = [&](Hooked& self) { self.transform().SetParent(&keeper.transform()); };
    Ref<SceneObject> childRef(&child);

    scene.Destroy(root);
    scene.Frame(kStep);

    EXPECT_FALSE(childRef) << "it was part of the tree when the destruction began";
    EXPECT_EQ(keeper.transform().ChildCount(), 0);
    keeper.SetActive(false);  // walks the keeper's children
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

// ---------------------------------------------------------------- stopping routines frees their frames

// Runs an action from its destructor: a local of a routine, freed with its frame.
struct AtExit {
    std::function<void()> action;
    explicit AtExit(std::function<void()> a) : action(std::move(a)) {}
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;
    ~AtExit() {
        if (action) action();
    }
};

Routine HoldsUntilStopped(std::function<void()> atExit) {
    AtExit guard(std::move(atExit));
    while (true) co_await Engine::WaitForNextFrame();
}

Routine Ticks(int& ticks) {
    while (true) {
        ++ticks;
        co_await Engine::WaitForNextFrame();
    }
}

TEST(ListChangedInCallback, RoutinesStartedOrStoppedWhileAllStopAreStoppedToo) {
    Scene scene;
    auto& a = scene.CreateObject("a").AddComponent<Plain>();
    auto& b = scene.CreateObject("b").AddComponent<Plain>();
    int ticks = 0;
    // Freed by StopAll, the first routine's frame starts three more and stops b's.
    scene.StartRoutine(HoldsUntilStopped([&] {
        for (int k = 0; k < 3; ++k) scene.StartRoutine(Ticks(ticks));
        b.StopAllRoutines();
    }));
    b.StartRoutine(Ticks(ticks));
    a.StartRoutine(Ticks(ticks));
    ticks = 0;

    scene.Routines().StopAll();

    EXPECT_EQ(ticks, 3) << "each routine started meanwhile ran to its first wait";
    EXPECT_EQ(scene.Routines().Count(), 0u);
    scene.Frame(kStep);
    EXPECT_EQ(ticks, 3) << "a routine started while all stopped is stopped too";
}

TEST(ListChangedInCallback, RoutinesStoppedByAFreedFrameWhileAnOwnersStopAreFreedOnce) {
    Scene scene;
    auto& a = scene.CreateObject("a").AddComponent<Plain>();
    auto& b = scene.CreateObject("b").AddComponent<Plain>();
    int ticks = 0;
    Engine::RoutineHandle last;
    // a's first routine, freed, stops a routine of b and a's own last one.
    a.StartRoutine(HoldsUntilStopped([&] {
        last.Stop();
        last = {};  // nothing but the scheduler holds its state now
        b.StopAllRoutines();
    }));
    b.StartRoutine(Ticks(ticks));
    last = a.StartRoutine(Ticks(ticks));
    ticks = 0;

    a.StopAllRoutines();

    EXPECT_EQ(scene.Routines().Count(), 0u);
    scene.Frame(kStep);
    EXPECT_EQ(ticks, 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
