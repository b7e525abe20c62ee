// Finding a component anywhere in the scene: the first active object in creation
// order that has one, however the scene changed since the last search.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Scene;
using Engine::SceneObject;

// The length of the step does not matter to these tests; a frame is run to carry out pending
// destruction.
constexpr double kStep = 1.0 / 60.0;

// The component searched for. Its name tells which holder a search returned.
struct Marker : Engine::Component {
    explicit Marker(std::string name) : name(std::move(name)) {}
    std::string name;
};
// A derived kind, used to show that a search for Marker also finds components whose exact type is
// a subclass.
struct SpecialMarker final : Marker {
    using Marker::Marker;
};
// Gives an object a component that is no Marker, so a search has to pass over a holder of
// something else.
struct Other final : Engine::Component {};

// Turns a null result into "none" so that a case can state its expectation as plain text; no
// marker may therefore carry that name.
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
    // Collects into a set, so this test checks which holders are listed and leaves their order
    // open.
    auto names = [&scene] {
        std::set<std::string> found;
        for (const Marker* m : scene.FindComponents<Marker>()) found.insert(m->name);
        return found;
    };
    EXPECT_EQ(names(), (std::set<std::string>{"a", "b", "c"}));
    // The search above has already run once, so d must get into a result that was gathered before
    // it had a marker.
    d.AddComponent<Marker>("d");
    a.SetActive(false);
    scene.Destroy(c);
    // c is left out as soon as Destroy is called, before the end of the frame removes it; the same
    // set must hold after that frame too.
    EXPECT_EQ(names(), (std::set<std::string>{"b", "d"}));
    scene.Frame(kStep);
    EXPECT_EQ(names(), (std::set<std::string>{"b", "d"}));
}

TEST(SceneFind, FindsTheFirstActiveHolderAfterEveryKindOfChange) {
    struct World {
        Scene scene;
        // Members are initialised in the order they are declared, so scene must stay above these
        // references, and a, b, c must stay in this order to fix the creation order the cases rely
        // on.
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
             // Gives the search a second holder to fall back on, so the case tells "skips b" apart
             // from "finds nothing".
             w.c.AddComponent<Marker>("c");
             w.b.SetActive(false);
         },
         "c"},
        {"the holder's parent is deactivated",
         [](World& w) {
             // b itself stays switched on; it drops out because its new parent is inactive.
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
             // Destroys just the component. The object b lives on without a marker.
             w.scene.Destroy(*w.b.GetComponent<Marker>());
             w.scene.Frame(kStep);
         },
         "none"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps changes from adding up. The search before the change
        // is essential: it makes the second one work from an existing index rather than from
        // nothing.
        World w;
        EXPECT_EQ(Found(w.scene), "b") << c.name << ", before";
        c.change(w);
        EXPECT_EQ(Found(w.scene), c.expected) << c.name;
    }
}

// The first search of a type gathers the holders from the components of each exact type:
// whatever happened before it, it finds what a walk of every object would, in scene order.
TEST(SceneFind, TheFirstSearchFindsWhatTheSceneHoldsAfterEveryKindOfChange) {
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
        {"an earlier object has a derived kind", [](World& w) { w.a.AddComponent<SpecialMarker>("a special"); }, "a special"},
        {"a later object was given one first",
         [](World& w) {
             w.c.AddComponent<Marker>("c");
             // Two more holders, both later in creation order than b, must not displace it.
             w.scene.CreateObject("d").AddComponent<Marker>("d");
         },
         "b"},
        {"the holder was destroyed",
         [](World& w) {
             w.c.AddComponent<Marker>("c");
             w.scene.Destroy(w.b);
             w.scene.Frame(kStep);
         },
         "c"},
        {"the holder is to be destroyed", [](World& w) { w.scene.Destroy(w.b); }, "none"},
        {"the component is to be destroyed", [](World& w) { w.scene.Destroy(*w.b.GetComponent<Marker>()); }, "none"},
        {"the component was destroyed, another one stays",
         [](World& w) {
             // b now holds two markers. GetComponent returns the one added first, named "b", so
             // that one is destroyed and the second has to be found.
             w.b.AddComponent<SpecialMarker>("b second");
             w.scene.Destroy(*w.b.GetComponent<Marker>());
             w.scene.Frame(kStep);
         },
         "b second"},
        {"most holders were destroyed and their places closed up",
         [](World& w) {
             // With b there are 21 markers. The loop stops one short of the end, so 19 of the 20
             // new ones go along with b and a single holder is left.
             std::vector<SceneObject*> many;
             for (int i = 0; i < 20; ++i) many.push_back(&w.scene.CreateObject("m"));
             for (SceneObject* m : many) m->AddComponent<Marker>("m");
             w.scene.Destroy(w.b);
             for (std::size_t i = 0; i + 1 < many.size(); ++i) w.scene.Destroy(*many[i]);
             w.scene.Frame(kStep);
             // Renamed after the frame, so the result proves that the search reached the survivor
             // and not some other "m".
             many.back()->GetComponent<Marker>()->name = "last";
         },
         "last"},
    };
    for (const Case& c : cases) {
        World w;
        // The change comes before any search here, unlike in the previous test, so the index is
        // first built from the changed scene.
        c.change(w);
        EXPECT_EQ(Found(w.scene), c.expected) << c.name;
    }

    // Every holder of mixed exact kinds, in the order a walk of the scene meets them.
    Scene scene;
    for (const char* name : {"p", "q", "r", "s"}) scene.CreateObject(name);
    std::vector<SceneObject*> order;
    // Components are added in the order s, q, r, p, and the exact kinds alternate. Neither the
    // order of adding nor grouping by kind (s, r and q, p) gives the expected p, q, r, s; creation
    // order does.
    for (const char* name : {"s", "q", "r", "p"}) order.push_back(scene.Find(name));
    order[0]->AddComponent<Marker>("s");
    order[1]->AddComponent<SpecialMarker>("q");
    order[2]->AddComponent<Marker>("r");
    order[3]->AddComponent<SpecialMarker>("p");
    std::vector<std::string> names;
    for (const Marker* m : scene.FindComponents<Marker>()) names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"p", "q", "r", "s"}));
}

TEST(SceneFind, ADeactivatedHolderIsFoundAgainOnceActive) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Marker>("a");
    scene.CreateObject("b").AddComponent<Marker>("b");
    // The first search runs while a is inactive. If that search dropped a for good, the one after
    // reactivation would still answer "b".
    a.SetActive(false);
    EXPECT_EQ(Found(scene), "b");
    a.SetActive(true);
    EXPECT_EQ(Found(scene), "a");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
