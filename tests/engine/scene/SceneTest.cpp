/*
 * Checks the order of component callbacks, the timing of destruction, the handling of exceptions
 * during a frame, and the transform hierarchy. Each test creates a Scene, adds small components
 * that record what happens to them, and calls Frame by hand. Some effects are immediate, such as
 * waking on AddComponent or disabling on SetActive, while others wait for a frame, such as Start
 * and the removal of destroyed objects. The expectations placed between the calls pin down which
 * is which.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Scene;
using Engine::SceneObject;

// Passed to Frame as the time of one frame; the checks here depend on the number of frames, not on
// this length.
constexpr double kStep = 1.0 / 60.0;

// Records every lifecycle callback under a name.
struct Recorder : Engine::Component {
    // Refers to a vector owned by the test. The tests declare that vector before the scene, so it
    // is destroyed after it and outlives the recorders.
    std::vector<std::string>& log;
    std::string name;
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void Note(const char* what) { log.push_back(name + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

TEST(SceneLifecycle, CallbacksRunInEngineOrder) {
    std::vector<std::string> log;
    Scene scene;
    auto& object = scene.CreateObject("a");
    object.AddComponent<Recorder>(log, "a");
    // Both callbacks have run by the time AddComponent returns; Start is held back until the first
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    scene.Frame(kStep);
    scene.Frame(kStep);
    scene.Destroy(object);
    EXPECT_EQ(log.back(), "a.LateUpdate") << "destruction waits for the end of the frame";
    // The doomed object still gets Update and LateUpdate in this third frame, and then OnDisable
    // and OnDestroy at its end. Start appears just once in the whole log.
    scene.Frame(kStep);

    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                             "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate",
                                             "a.OnDisable", "a.OnDestroy"}));
}

TEST(SceneLifecycle, TemplateWakesOnlyWhenTheTreeIsComplete) {
    std::vector<std::string> log;
    Scene scene;
    // Looks for a Recorder below its own object at the moment it wakes, and so depends on the
    // children being there already.
    struct FindsSibling : Engine::Component {
        bool sawSibling = false;
        void Awake() override { sawSibling = sceneObject().GetComponentInChildren<Recorder>() != nullptr; }
    };
    scene.RegisterTemplate("pair", [&log](Scene& s) -> SceneObject& {
        auto& root = s.CreateObject("root");
        // Added before the child exists. If it woke right here, as it would outside a template,
        // the search in Awake would find nothing.
        root.AddComponent<FindsSibling>();
        auto& child = s.CreateObject("child", &root.transform());
        child.AddComponent<Recorder>(log, "child");
        return root;
    });
    auto& made = scene.Instantiate("pair", Engine::Vector3(1, 2, 3), Engine::IdentityRotation());
    EXPECT_TRUE(made.GetComponent<FindsSibling>()->sawSibling);
    // The child was given no offset of its own, so its world position equals the one passed for
    // the root.
    EXPECT_EQ(made.transform().Find("child")->Position(), Engine::Vector3(1, 2, 3));
    EXPECT_THROW(scene.Instantiate("missing"), Engine::KeyNotFoundException);
}

TEST(SceneLifecycle, InactiveObjectWakesWhenActivatedAndDisabledComponentKeepsStartPending) {
    std::vector<std::string> log;
    Scene scene;
    auto& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    auto& child = scene.CreateObject("child", &parent.transform());
    auto& recorder = child.AddComponent<Recorder>(log, "c");
    EXPECT_TRUE(log.empty()) << "nothing wakes under an inactive parent";

    // Disabled before the parent becomes active, so that activation brings Awake without OnEnable,
    // and the frame after it runs neither Start nor Update.
    recorder.SetEnabled(false);
    parent.SetActive(true);
    scene.Frame(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake"})) << "a disabled component wakes but does not start";

    // Enabling calls OnEnable; the pending Start then runs in the next frame, ahead of the first
    // Update. Awake is not repeated.
    recorder.SetEnabled(true);
    scene.Frame(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));

    parent.SetActive(false);
    EXPECT_EQ(log.back(), "c.OnDisable");
    // Deactivating the parent changes what the child inherits but leaves the child's own switch
    // on, which is why the two queries differ.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
}

TEST(SceneLifecycle, DestroyedObjectReadsAsGoneAtTheEndOfTheFrame) {
    Scene scene;
    auto& parent = scene.CreateObject("parent");
    auto& child = scene.CreateObject("child", &parent.transform());
    // These references report whether their target still exists, so they can be tested after the
    // frame, when the plain references parent and child must no longer be used.
    Engine::Ref<SceneObject> parentRef(&parent), childRef(&child);
    struct Probe : Engine::Component {};
    Engine::Ref<Probe> probe(&child.AddComponent<Probe>());

    struct DestroysInUpdate : Engine::Component {
        // A raw pointer that is valid for the one frame this test runs; another frame would call
        // Destroy on an object already gone.
        SceneObject* target = nullptr;
        bool stillThere = false;
        void Update() override {
            scene().Destroy(*target);
            // Read right after Destroy: the target counts as alive until the frame ends.
            stillThere = target->IsAlive();
        }
    };
    auto& killer = scene.CreateObject("killer").AddComponent<DestroysInUpdate>();
    killer.target = &parent;
    scene.Frame(kStep);

    EXPECT_TRUE(killer.stillThere);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(probe) << "components go with their object";
    // Going through a reference whose target is gone throws instead of reaching the old memory.
    EXPECT_THROW(probe->sceneObject(), Engine::MissingReferenceException);
    EXPECT_EQ(scene.Find("child"), nullptr);
    // Just the killer's object is left.
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(SceneLifecycle, ExceptionInUpdateIsLoggedAndTheNextObjectStillUpdates) {
    Scene scene;
    struct Throws : Engine::Component {
        void Update() override { throw Engine::ArgumentException("bad value"); }
    };
    struct Counts : Engine::Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    // Created before the counter, so its exception comes first in the update order and would cut
    // the counter off if it escaped.
    scene.CreateObject("thrower").AddComponent<Throws>();
    auto& counter = scene.CreateObject("counter").AddComponent<Counts>();

    Engine::Log::Capture capture;
    scene.Frame(kStep);
    scene.Frame(kStep);

    EXPECT_EQ(counter.updates, 2);
    // One entry per frame: the component that threw is updated again in the second frame. The
    // logged text puts the type of the exception before its message.
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "ArgumentException: bad value"), 2);
}

TEST(SceneLifecycle, ComponentsWithoutUpdateLeaveTheUpdateList) {
    Scene scene;
    struct Idle : Engine::Component {};
    struct Busy : Engine::Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    auto& object = scene.CreateObject("o");
    // Has no Update of its own and sits ahead of Busy on the same object, so skipping it must not
    // cost Busy any of its three updates.
    object.AddComponent<Idle>();
    auto& busy = object.AddComponent<Busy>();
    for (int i = 0; i < 3; ++i) scene.Frame(kStep);
    EXPECT_EQ(busy.updates, 3);
}

TEST(SceneTransform, WorldPoseFollowsParentAndReparentingKeepsIt) {
    Scene scene;
    auto& parent = scene.CreateObject("parent");
    auto& child = scene.CreateObject("child", &parent.transform());
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Engine::Euler(0, 90, 0));
    child.transform().SetLocalPosition({0, 0, 1});  // one unit forward of the parent

    // The turn takes the local offset (0, 0, 1) to (1, 0, 0), and adding the parent's (10, 0, 0)
    // gives (11, 0, 0). The checks allow a small tolerance for rounding in the rotation.
    Engine::Vector3 world = child.transform().Position();
    EXPECT_NEAR(world.x, 11, 1e-5);
    EXPECT_NEAR(world.z, 0, 1e-5);
    Engine::Vector3 forward = parent.transform().Forward();
    EXPECT_NEAR(forward.x, 1, 1e-5) << "a quarter turn about y takes forward (+z) to +x";

    // Detaching must keep the world position: x stays 11, although the local offset was just (0,
    // 0, 1).
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().Position().x, 11, 1e-5);
    // Seen from (11, 0, 0), this target lies straight along +z, so forward becomes (0, 0, 1).
    child.transform().LookAt({11, 0, 5});
    EXPECT_NEAR(child.transform().Forward().z, 1, 1e-5);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
