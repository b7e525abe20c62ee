// Finding a component anywhere in the scene: the first active object in creation
// order that has one, however the scene changed since the last search.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Scene;
using Engine::SceneObject;

constexpr double kStep = 1.0 / 60.0;

struct Marker : Engine::Component {
    explicit Marker(std::string name) : name(std::move(name)) {}
    std::string name;
};
struct SpecialMarker final : Marker {
    using Marker::Marker;
};
struct Other final : Engine::Component {};

std::string Found(const Scene& scene) {
    const Marker* m = scene.FindComponent<Marker>();
    return m ? m->name : "none";
}

// Three objects in creation order; only b has a marker at first. Each case searches once
// (so the scene has indexed markers), changes the scene, and searches again.
// Every active holder, through the same index: one found before the search, one given a
// marker after it, none of the inactive or doomed ones.
TEST(SceneFind, FindComponentsListsEveryActiveHolder) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& c = scene.CreateObject("c");
    SceneObject& d = scene.CreateObject("d");
    a.AddComponent<Marker>("a");
    b.AddComponent<SpecialMarker>("b");
    c.AddComponent<Marker>("c");
    auto names = [&scene] {
        std::set<std::string> found;
        for (const Marker* m : scene.FindComponents<Marker>()) found.insert(m->name);
        return found;
    };
    EXPECT_EQ(names(), (std::set<std::string>{"a", "b", "c"}));
    d.AddComponent<Marker>("d");
    a.SetActive(false);
    scene.Destroy(c);
    EXPECT_EQ(names(), (std::set<std::string>{"b", "d"}));
    scene.Frame(kStep);
    EXPECT_EQ(names(), (std::set<std::string>{"b", "d"}));
}

TEST(SceneFind, FindsTheFirstActiveHolderAfterEveryKindOfChange) {
    struct World {
        Scene scene;
        SceneObject& a = scene.CreateObject("a");
        SceneObject& b = scene.CreateObject("b");
        SceneObject& c = scene.CreateObject("c");
        World() {
            a.AddComponent<Other>();
            b.AddComponent<Marker>("b");
        }
    };
    struct Case {
        const char* name;
        std::function<void(World&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing", [](World&) {}, "b"},
        {"an earlier object gets one", [](World& w) { w.a.AddComponent<Marker>("a"); }, "a"},
        {"a later object gets one", [](World& w) { w.c.AddComponent<Marker>("c"); }, "b"},
        {"a derived kind counts", [](World& w) { w.a.AddComponent<SpecialMarker>("a special"); }, "a special"},
        {"a new object gets one", [](World& w) { w.scene.CreateObject("d").AddComponent<Marker>("d"); }, "b"},
        {"the holder is deactivated",
         [](World& w) {
             w.c.AddComponent<Marker>("c");
             w.b.SetActive(false);
         },
         "c"},
        {"the holder's parent is deactivated",
         [](World& w) {
             w.b.transform().SetParent(&w.a.transform());
             w.a.SetActive(false);
         },
         "none"},
        {"the holder is to be destroyed", [](World& w) { w.scene.Destroy(w.b); }, "none"},
        {"the holder was destroyed",
         [](World& w) {
             w.c.AddComponent<Marker>("c");
             w.scene.Destroy(w.b);
             w.scene.Frame(kStep);
         },
         "c"},
        {"the component was destroyed",
         [](World& w) {
             w.scene.Destroy(*w.b.GetComponent<Marker>());
             w.scene.Frame(kStep);
         },
         "none"},
    };
    for (const Case& c : cases) {
        World w;
        EXPECT_EQ(Found(w.scene), "b") << c.name << ", before";
        c.change(w);
        EXPECT_EQ(Found(w.scene), c.expected) << c.name;
    }
}

TEST(SceneFind, ADeactivatedHolderIsFoundAgainOnceActive) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Marker>("a");
    scene.CreateObject("b").AddComponent<Marker>("b");
    a.SetActive(false);
    EXPECT_EQ(Found(scene), "b");
    a.SetActive(true);
    EXPECT_EQ(Found(scene), "a");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
