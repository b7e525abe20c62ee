/*
 * Checks which colliders the physics world reports as overlapping, to whom, and in what order. The
 * fixture creates trigger volumes and bodies whose listeners all write into one shared log. Its
 * Frame method empties that log, runs one scene frame and returns what was written, so a test
 * changes something, calls Frame and compares the exact sequence of notifications. Setup changes
 * made between two calls therefore show up together in the next one. Other tests cover exact shape
 * geometry, sphere and ray queries, and how much work a frame does when little has moved.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::BoxCollider;
using Engine::Collider;
using Engine::PhysicsWorld;
using Engine::Quaternion;
using Engine::RigidBody;
using Engine::Scene;
using Engine::SceneObject;
using Engine::SphereCollider;
using Engine::Vector3;
using Log = std::vector<std::string>;

constexpr double kStep = 1.0 / 60.0;

// Writes "<self>+<other>" on enter and "<self>-<other>" on exit.
struct Listener : Engine::Component {
    explicit Listener(Log& log) : log(log) {}
    void OnTriggerEnter(Collider& other) override { log.push_back(sceneObject().Name() + "+" + other.sceneObject().Name()); }
    void OnTriggerExit(Collider& other) override { log.push_back(sceneObject().Name() + "-" + other.sceneObject().Name()); }
    // A reference to the fixture's log, so notifications to different objects land in one sequence
    // and their order can be compared.
    Log& log;
};

class Physics : public ::testing::Test {
protected:
    // A sphere trigger volume without a body, like a building's.
    SceneObject& Trigger(const char* name, Vector3 at, float radius = 1.0f, Engine::Transform* parent = nullptr) {
        // Having no body of its own, this volume notices only colliders that belong to one, unless
        // it is placed under a parent with a body.
        auto& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        o.GetComponent<SphereCollider>()->SetIsTrigger(true);
        o.AddComponent<Listener>(log);
        return o;
    }
    // A sphere collider with a kinematic body, like a monster's.
    SceneObject& Body(const char* name, Vector3 at, float radius = 0.5f, Engine::Transform* parent = nullptr) {
        auto& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        // Kinematic, because the tests place the object through its transform and nothing else
        // should move it.
        o.AddComponent<RigidBody>().SetIsKinematic(true);
        o.AddComponent<Listener>(log);
        return o;
    }
    // Clearing first means the result holds this frame alone. It also drops whatever was written
    // between frames, so a notification sent straight from a setter, and not during the frame,
    // would be missing from the result.
    Log Frame() {
        log.clear();
        scene.Frame(kStep);
        return log;
    }
    PhysicsWorld& World() { return scene.Service<PhysicsWorld>(); }

    Scene scene;
    Log log;
};

// The radii add up to 1.5. At 1.2 the body is inside, at (0.5, 0.5) it is 0.71 away and still
// inside, and at 3 it is out.
TEST_F(Physics, MovingInAndOutNotifiesBothObjectsOnceEach) {
    Trigger("T", {0, 0, 0});
    auto& body = Body("B", {5, 0, 0});
    EXPECT_EQ(Frame(), Log{});

    body.transform().SetPosition({1.2f, 0, 0});
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    EXPECT_EQ(Frame(), Log{}) << "staying inside reports nothing";
    body.transform().SetPosition({0.5f, 0, 0.5f});
    EXPECT_EQ(Frame(), Log{}) << "moving inside reports nothing";

    body.transform().SetPosition({3, 0, 0});
    EXPECT_EQ(Frame(), (Log{"T-B", "B-T"}));
    EXPECT_EQ(Frame(), Log{});
}

// Only the parent is touched after the first frame, so the child's collider has to be found
// through the change to its parent's transform.
TEST_F(Physics, ColliderOnAChildFollowsItsParent) {
    Trigger("T", {12, 0, 0});
    auto& parent = scene.CreateObject("P");
    parent.transform().SetPosition({10, 0, 0});
    // A world position, which puts the child 2 behind its parent. The first turn takes it to (8,
    // 0, 0), 4 away from the trigger, the second to (12, 0, 0), right on top of it.
    Body("B", {10, 0, -2}, 0.5f, &parent.transform());
    EXPECT_EQ(Frame(), Log{});

    // A quarter turn about y carries the child from -z to -x, the other way to +x.
    parent.transform().SetRotation(Engine::Euler(0, 90, 0));
    EXPECT_EQ(Frame(), Log{});
    parent.transform().SetRotation(Engine::Euler(0, -90, 0));
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    parent.transform().SetPosition({30, 0, 0});
    EXPECT_EQ(Frame(), (Log{"T-B", "B-T"}));
}

// ---------------------------------------------------------------- exact shapes

struct ShapeCase {
    const char* name;
    bool triggerBox;
    // For boxes this is the full edge length: a size of 2 reaches 1 from the centre. With a sphere
    // of 0.5 at (1.3, 1.3), the box's corner is 0.42 away and they touch; at (1.4, 1.4) it is 0.57
    // away and they do not, though their bounds still overlap.
    Vector3 triggerExtent;  // box size, or radius in x
    // Degrees about y. A box of size 2 turned by 45 reaches 1.41 along x instead of 1, but its old
    // corner at (1, 1) is then 0.41 clear of the face.
    float triggerYaw;
    // A sphere takes the largest axis: radius 1 scaled by (1, 1, 3) becomes 3 in every direction,
    // so with a body of 0.5 the limit along x is 3.5, between the cases at 3.3 and 3.6. A box
    // scales each axis on its own.
    Vector3 triggerScale;
    bool bodyBox;
    Vector3 bodyExtent;
    Vector3 bodyAt;
    Vector3 bodyTurn;    // Euler angles, degrees
    // Turns with the object. For a body at x = 5 with its centre at (0, 0, -4), a yaw of 90 puts
    // the sphere at x = 1, within reach of the trigger, and a yaw of -90 puts it at x = 9.
    Vector3 bodyCenter;  // the collider's local centre
    bool overlaps;
    friend void PrintTo(const ShapeCase& c, std::ostream* out) {
        using ::testing::PrintToString;
        *out << c.name << " (trigger " << (c.triggerBox ? "box " : "sphere ") << PrintToString(c.triggerExtent)
             << " yaw " << c.triggerYaw << " scale " << PrintToString(c.triggerScale) << "; body "
             << (c.bodyBox ? "box " : "sphere ") << PrintToString(c.bodyExtent) << " at " << PrintToString(c.bodyAt)
             << " turned " << PrintToString(c.bodyTurn) << " centre " << PrintToString(c.bodyCenter) << "; "
             << (c.overlaps ? "overlaps" : "apart") << ")";
    }
};

class PhysicsShapes : public Physics, public ::testing::WithParamInterface<ShapeCase> {};

// Builds one trigger at the origin and one body beside it from the parameters, then runs a single
// frame.
TEST_P(PhysicsShapes, ExactTestDecidesTheOverlap) {
    const ShapeCase& c = GetParam();
    auto& t = scene.CreateObject("T");
    t.transform().SetLocalRotation(Engine::Euler(0, c.triggerYaw, 0));
    t.transform().SetLocalScale(c.triggerScale);
    Collider* trigger;
    // The comma lets one statement both create the collider and size it through its own type,
    // while the rest of the test goes on with the common base pointer.
    if (c.triggerBox) trigger = &t.AddComponent<BoxCollider>(), static_cast<BoxCollider*>(trigger)->SetSize(c.triggerExtent);
    else trigger = &t.AddComponent<SphereCollider>(), static_cast<SphereCollider*>(trigger)->SetRadius(c.triggerExtent.x);
    trigger->SetIsTrigger(true);
    // Only the trigger gets a listener, so an overlap shows as one entry and not as the usual
    // pair.
    t.AddComponent<Listener>(log);

    auto& b = scene.CreateObject("B");
    b.transform().SetPositionAndRotation(c.bodyAt, Engine::Euler(c.bodyTurn.x, c.bodyTurn.y, c.bodyTurn.z));
    Collider* body;
    if (c.bodyBox) body = &b.AddComponent<BoxCollider>(), static_cast<BoxCollider*>(body)->SetSize(c.bodyExtent);
    else body = &b.AddComponent<SphereCollider>(), static_cast<SphereCollider*>(body)->SetRadius(c.bodyExtent.x);
    body->SetCenter(c.bodyCenter);
    b.AddComponent<RigidBody>();

    EXPECT_EQ(Frame(), c.overlaps ? Log{"T+B"} : Log{});
}

const Vector3 kOne{1, 1, 1}, kZero{0, 0, 0};
// Most cases come in pairs just on either side of touching. The turned box reaches 1.41 and the
// plain one 0.5, together 1.91, so 1.8 overlaps and 2.0 does not. Two boxes both turned by 45 and
// offset by (1.6, 1.6) are 2.26 apart along their face normals, where they reach only 1.5,
// although their bounds overlap. The case separated only across the edges needs the axes made from
// one edge of each box; testing face normals alone would call it an overlap.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsShapes,
    ::testing::Values(
        ShapeCase{"SpheresWithinTheirRadii", false, {1, 0, 0}, 0, kOne, false, {0.5f, 0, 0}, {1.45f, 0, 0}, {0, 0, 0}, kZero, true},
        ShapeCase{"SpheresApart", false, {1, 0, 0}, 0, kOne, false, {0.5f, 0, 0}, {1.55f, 0, 0}, {0, 0, 0}, kZero, false},
        ShapeCase{"SpheresApartVertically", false, {1, 0, 0}, 0, kOne, false, {0.5f, 0, 0}, {0, 1.6f, 0}, {0, 0, 0}, kZero, false},
        ShapeCase{"SphereRadiusScalesWithTheLargestAxis", false, {1, 0, 0}, 0, {1, 1, 3}, false, {0.5f, 0, 0}, {3.3f, 0, 0}, {0, 0, 0}, kZero, true},
        ShapeCase{"SphereBeyondItsLargestScale", false, {1, 0, 0}, 0, {1, 1, 3}, false, {0.5f, 0, 0}, {3.6f, 0, 0}, {0, 0, 0}, kZero, false},
        ShapeCase{"SphereNearABoxCorner", true, {2, 2, 2}, 0, kOne, false, {0.5f, 0, 0}, {1.3f, 0, 1.3f}, {0, 0, 0}, kZero, true},
        ShapeCase{"SphereOutsideABoxCornerInsideItsBounds", true, {2, 2, 2}, 0, kOne, false, {0.5f, 0, 0}, {1.4f, 0, 1.4f}, {0, 0, 0}, kZero, false},
        ShapeCase{"TurnedBoxReachesFurtherAlongItsDiagonal", true, {2, 2, 2}, 45, kOne, false, {0.2f, 0, 0}, {1.3f, 0, 0}, {0, 0, 0}, kZero, true},
        ShapeCase{"TurnedBoxLeavesItsOldCornerFree", true, {2, 2, 2}, 45, kOne, false, {0.2f, 0, 0}, {1, 0, 1}, {0, 0, 0}, kZero, false},
        ShapeCase{"BoxScaledAlongX", true, {1, 1, 1}, 0, {4, 1, 1}, false, {0.5f, 0, 0}, {2.3f, 0, 0}, {0, 0, 0}, kZero, true},
        ShapeCase{"TurnedBoxAgainstBox", true, {2, 2, 2}, 45, kOne, true, {1, 1, 1}, {1.8f, 0, 0}, {0, 0, 0}, kZero, true},
        ShapeCase{"TurnedBoxJustShortOfBox", true, {2, 2, 2}, 45, kOne, true, {1, 1, 1}, {2.0f, 0, 0}, {0, 0, 0}, kZero, false},
        ShapeCase{"TurnedBoxesSeparatedAlongTheirFacesWithBoundsOverlapping", true, {2, 2, 2}, 45, kOne, true, {1, 1, 1}, {1.6f, 0, 1.6f}, {0, 45, 0}, kZero, false},
        ShapeCase{"TurnedBoxesCornerToCorner", true, {2, 2, 2}, 45, kOne, true, {2, 2, 2}, {2.8f, 0, 0}, {0, 45, 0}, kZero, true},
        ShapeCase{"BoxesSeparatedOnlyAcrossTheirEdges", true, {2, 2, 2}, 60, kOne, true, {1, 1, 1}, {2.1f, -0.3f, -0.8f}, {0, 45, 45}, kZero, false},
        ShapeCase{"CentreOffsetTurnsWithTheObject", false, {1, 0, 0}, 0, kOne, false, {0.5f, 0, 0}, {5, 0, 0}, {0, 90, 0}, {0, 0, -4}, true},
        ShapeCase{"CentreOffsetPointsAway", false, {1, 0, 0}, 0, kOne, false, {0.5f, 0, 0}, {5, 0, 0}, {0, -90, 0}, {0, 0, -4}, false}),
    TestSupport::CaseName());

// ---------------------------------------------------------------- which pairs notify

struct PairCase {
    const char* name;
    bool firstTrigger, firstBody, secondTrigger, secondBody;
    // True when at least one side is a trigger and at least one has a body; it does not matter
    // whether that is the same side.
    bool notifies;
    friend void PrintTo(const PairCase& c, std::ostream* out) {
        const auto side = [](bool trigger, bool body) {
            return std::string(trigger ? "trigger" : "collider") + (body ? " with a body" : "");
        };
        *out << c.name << " (" << side(c.firstTrigger, c.firstBody) << " and " << side(c.secondTrigger, c.secondBody)
             << (c.notifies ? ": notified" : ": silent") << ")";
    }
};

class PhysicsPairs : public Physics, public ::testing::WithParamInterface<PairCase> {};

// Both objects stay at the origin with equal spheres, so they surely overlap and the kind of pair
// alone decides what is reported.
TEST_P(PhysicsPairs, TriggersNoticeBodies) {
    const PairCase& c = GetParam();
    auto make = [&](const char* name, bool trigger, bool body) {
        auto& o = scene.CreateObject(name);
        o.AddComponent<SphereCollider>().SetIsTrigger(trigger);
        if (body) o.AddComponent<RigidBody>();
        o.AddComponent<Listener>(log);
    };
    make("A", c.firstTrigger, c.firstBody);
    make("B", c.secondTrigger, c.secondBody);
    EXPECT_EQ(Frame(), c.notifies ? (Log{"A+B", "B+A"}) : Log{});
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsPairs,
                         ::testing::Values(PairCase{"TriggerAndBody", true, false, false, true, true},
                                           PairCase{"TriggerAndBodylessCollider", true, false, false, false, false},
                                           PairCase{"TwoBodylessTriggers", true, false, true, false, false},
                                           PairCase{"TriggerAndTriggerWithBody", true, false, true, true, true},
                                           PairCase{"TriggerWithBodyAndStaticCollider", true, true, false, false, true},
                                           PairCase{"TwoBodiesWithoutTrigger", false, true, false, true, false}),
                         TestSupport::CaseName());

// The child is a trigger inside a collider with a body, which would notify if they were separate.
// Both resolve to the same body, so the pair is left out.
TEST_F(Physics, VolumesOfOneBodyIgnoreEachOther) {
    auto& root = Body("R", {0, 0, 0});
    Trigger("C", {0, 0, 0}, 1.0f, &root.transform());
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(scene.Find("C")->GetComponent<Collider>()->AttachedRigidBody(), root.GetComponent<RigidBody>())
        << "a child collider belongs to its parent's body";
}

// Nothing moves in this test. Adding, disabling or enabling a body must by itself make the world
// look at the pair again, and losing the body counts as an exit.
TEST_F(Physics, BodiesComingAndGoingChangeWhatNotifies) {
    Trigger("T", {0, 0, 0});
    auto& b = scene.CreateObject("B");
    b.AddComponent<SphereCollider>();
    b.AddComponent<Listener>(log);
    EXPECT_EQ(Frame(), Log{});

    auto& body = b.AddComponent<RigidBody>();
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    body.SetEnabled(false);
    EXPECT_EQ(Frame(), (Log{"T-B", "B-T"}));
    body.SetEnabled(true);
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
}

// The centres are 3 apart and the radii first reach 1 + 0.5 = 1.5, then 2.6 + 0.5 = 3.1. Switching
// off the trigger flag ends the pair, and both sides still hear that exit although neither is a
// trigger any more.
TEST_F(Physics, SettingsOfAStillVolumeTakeEffect) {
    auto& t = Trigger("T", {0, 0, 0});
    Body("B", {3, 0, 0});
    EXPECT_EQ(Frame(), Log{});
    t.GetComponent<SphereCollider>()->SetRadius(2.6f);
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    t.GetComponent<SphereCollider>()->SetIsTrigger(false);
    EXPECT_EQ(Frame(), (Log{"T-B", "B-T"})) << "two plain volumes do not notify";
}

// ---------------------------------------------------------------- order

TEST_F(Physics, NotificationsFollowCreationOrderNotMovementOrder) {
    Trigger("T1", {0, 0, 0}, 2.0f);
    Trigger("T2", {1, 0, 0}, 2.0f);
    auto& b = Body("B", {20, 0, 0});
    auto& c = Body("C", {30, 0, 0});
    // Lets the world take in all four volumes while the bodies are far away, so the next frame
    // reports the moves alone.
    Frame();
    // C is moved before B on purpose. The expected log still has B first, as it was created first:
    // entries go by the trigger's age and then by the partner's.
    c.transform().SetPosition({0.5f, 0, 0});
    b.transform().SetPosition({0.5f, 0, 0.2f});
    EXPECT_EQ(Frame(), (Log{"T1+B", "B+T1", "T1+C", "C+T1", "T2+B", "B+T2", "T2+C", "C+T2"}));
}

// The trigger being left is the newer one. By age alone the enter at the older trigger would come
// first, so this order shows that all of this frame's exits go ahead of its enters.
TEST_F(Physics, ExitsComeBeforeEnters) {
    Trigger("Older", {0, 0, 0});
    Trigger("Newer", {10, 0, 0});
    auto& b = Body("B", {10, 0, 0});
    EXPECT_EQ(Frame(), (Log{"Newer+B", "B+Newer"}));
    b.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), (Log{"Newer-B", "B-Newer", "Older+B", "B+Older"}));
}

// ---------------------------------------------------------------- switching off and on

enum class Switch { BodyCollider, BodyObject, TriggerCollider, TriggerObject };

struct SwitchCase {
    const char* name;
    Switch what;
    Log offFrame;  // what a frame with the volume off reports
    friend void PrintTo(const SwitchCase& c, std::ostream* out) {
        *out << c.name << " (off: " << ::testing::PrintToString(c.offFrame) << ")";
    }
};

class PhysicsSwitching : public Physics, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // Every case starts from an overlap that has already been reported. If this assertion fails,
    // the test body is not run.
    void SetUp() override {
        trigger = &Trigger("T", {0, 0, 0});
        body = &Body("B", {0.5f, 0, 0});
        ASSERT_EQ(Frame(), (Log{"T+B", "B+T"}));
    }
    // Switching a collider leaves the object's other components on, so its listener still hears
    // the exit; switching the object silences the listener too.
    void Set(bool on) {
        switch (GetParam().what) {
        case Switch::BodyCollider: body->GetComponent<Collider>()->SetEnabled(on); break;
        case Switch::BodyObject: body->SetActive(on); break;
        case Switch::TriggerCollider: trigger->GetComponent<Collider>()->SetEnabled(on); break;
        case Switch::TriggerObject: trigger->SetActive(on); break;
        }
    }
    SceneObject* trigger = nullptr;
    SceneObject* body = nullptr;
};

// The state at the frame is the same as before, yet the pair is reported as ended and begun again.
// The world has to remember that a volume was off in between, not just compare overlaps from frame
// to frame.
TEST_P(PhysicsSwitching, OffAndOnWithinAFrameReadAsExitThenEnter) {
    Set(false);
    Set(true);
    EXPECT_EQ(Frame(), (Log{"T-B", "B-T", "T+B", "B+T"}));
    EXPECT_EQ(Frame(), Log{});
}

// The second frame with the volume off must be silent, so the exit is reported once and not for as
// long as the volume stays off.
TEST_P(PhysicsSwitching, OffEndsTheOverlapAndOnReportsItAfresh) {
    Set(false);
    EXPECT_EQ(Frame(), GetParam().offFrame);
    EXPECT_EQ(Frame(), Log{});
    Set(true);
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsSwitching,
    ::testing::Values(SwitchCase{"BodyCollider", Switch::BodyCollider, {"T-B", "B-T"}},
                      SwitchCase{"BodyObject", Switch::BodyObject, {"T-B"}},  // an inactive object hears nothing
                      SwitchCase{"TriggerCollider", Switch::TriggerCollider, {"T-B", "B-T"}},
                      SwitchCase{"TriggerObject", Switch::TriggerObject, {"B-T"}}),
    TestSupport::CaseName());

// The child is never switched itself; it goes inactive with its parent, and so only the trigger
// hears the exit.
TEST_F(Physics, DeactivatingAParentEndsTheOverlapsOfItsChildren) {
    Trigger("T", {0, 0, 0});
    auto& parent = scene.CreateObject("P");
    Body("B", {0.5f, 0, 0}, 0.5f, &parent.transform());
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    parent.SetActive(false);
    EXPECT_EQ(Frame(), (Log{"T-B"}));
    // Moves the child to x = 0.7, well within the reach of 1.5, so it would be reported at once if
    // moving put an inactive collider back into the world.
    parent.transform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(Frame(), Log{}) << "an inactive collider stays out of the world when moved";
    parent.SetActive(true);
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
}

// ---------------------------------------------------------------- destruction

TEST_F(Physics, DestroyedObjectsReportNothing) {
    Trigger("T", {0, 0, 0});
    auto& inside = Body("In", {0.5f, 0, 0});
    auto& parent = scene.CreateObject("P");
    Body("Child", {0, 0, 0.5f}, 0.5f, &parent.transform());
    auto& entering = Body("Enter", {9, 0, 0});
    EXPECT_EQ(Frame(), (Log{"T+In", "In+T", "T+Child", "Child+T"}));

    scene.Destroy(inside);
    scene.Destroy(parent);
    scene.Destroy(entering);
    // Destroy takes effect later, so the object can still be used here. It is moved into the
    // trigger to show that one marked for destruction no longer enters.
    entering.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), Log{}) << "no exit for the destroyed, no enter for the doomed";
    EXPECT_EQ(Frame(), Log{});
    // The destroyed colliders have left the world as well, and the trigger's own is the one that
    // remains.
    EXPECT_EQ(World().ColliderCount(), 1u);
}

TEST_F(Physics, ACallbackDestroyingItsPartnerEndsItsNotifications) {
    struct Destroyer : Engine::Component {
        explicit Destroyer(Log& log) : log(log) {}
        void OnTriggerEnter(Collider& other) override {
            log.push_back("destroying " + other.sceneObject().Name());
            scene().Destroy(other.sceneObject());
        }
        Log& log;
    };
    auto& t1 = scene.CreateObject("T1");
    // Added before the listener, so it is called first and the listener comes after the partner
    // has been destroyed. T1 is also older than T2, so its pair is the first to be reported.
    t1.AddComponent<Destroyer>(log);
    t1.AddComponent<SphereCollider>().SetIsTrigger(true);
    t1.AddComponent<Listener>(log);
    Trigger("T2", {0, 0, 0});
    auto& b = Body("B", {9, 0, 0});
    Frame();
    b.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), (Log{"destroying B"})) << "neither T1's next component, nor B, nor T2 hears of B";
    // No exits follow in the next frame either, although the enter at T1 had begun.
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(Physics, AThrowingCallbackDoesNotStopTheOthers) {
    struct Thrower : Engine::Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    auto& t = scene.CreateObject("T");
    // Comes before the listener on the same object, so the throw happens while other callbacks are
    // still waiting: the listener beside it and the one on the partner.
    t.AddComponent<Thrower>();
    t.AddComponent<SphereCollider>().SetIsTrigger(true);
    t.AddComponent<Listener>(log);
    Body("B", {0, 0, 0});
    // Must exist before the frame runs in order to catch its messages. The name is written out in
    // full because plain Log is this file's list of strings. The exception ends up as exactly one
    // error entry.
    Engine::Log::Capture capture;
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "boom"), 1);
}

// ---------------------------------------------------------------- layers, tags, queries

TEST_F(Physics, PartnersCarryTheirTagAndLayerByName) {
    // Writes tag, layer name and the result of a tag comparison into one entry, so a single log
    // line checks all three.
    struct Describer : Engine::Component {
        explicit Describer(Log& log) : log(log) {}
        void OnTriggerEnter(Collider& other) override {
            const auto& o = other.sceneObject();
            log.push_back(o.Tag() + "/" + scene().LayerName(o.Layer()) + (o.CompareTag("Player") ? "/player" : ""));
        }
        Log& log;
    };
    auto& t = scene.CreateObject("T");
    t.AddComponent<SphereCollider>().SetIsTrigger(true);
    t.AddComponent<Describer>(log);
    auto& b = scene.CreateObject("B");
    b.SetTag("Player");
    // Layers are set by number, and the callback turns the number back into the name, so the
    // lookup is checked in both directions.
    b.SetLayer(scene.LayerFromName("Damageable"));
    b.AddComponent<SphereCollider>();
    b.AddComponent<RigidBody>();
    EXPECT_EQ(Frame(), (Log{"Player/Damageable/player"}));
}

// No frame is run in this test, so the query itself must take account of new, moved and disabled
// colliders.
TEST_F(Physics, OverlapSphereFiltersByLayerAndTriggerInCreationOrder) {
    const int damageable = scene.LayerFromName("Damageable");
    // The return type is spelled out because a deduced one would drop the reference and try to
    // copy the collider.
    auto put = [&](const char* name, Vector3 at, int layer, bool trigger) -> Collider& {
        auto& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<SphereCollider>();
        c.SetIsTrigger(trigger);
        return c;
    };
    Collider& first = put("first", {1, 0, 0}, damageable, false);
    put("other layer", {0, 0, 1}, 0, false);
    put("far", {5, 0, 0}, damageable, false);
    Collider& trigger = put("trigger", {0, 0, -1}, damageable, true);
    Collider& off = put("off", {-1, 0, 0}, damageable, false);
    Collider& moved = put("moved", {40, 0, 0}, damageable, false);
    off.SetEnabled(false);
    // The centre is now 1.41 from the origin, outside the query radius of 1, so it is the
    // collider's own radius that brings it into the result.
    moved.transform().SetPosition({-1, 0, -1});  // not yet seen by a frame

    std::vector<Collider*> found;
    const auto mask = World().LayerMask({"Damageable"});
    World().OverlapSphere({0, 0, 0}, 1.0f, found, mask);
    EXPECT_EQ(found, (std::vector<Collider*>{&first, &trigger, &moved}));
    // The last argument leaves triggers out. The vector is passed in again without being emptied,
    // so the query has to replace the earlier result and not add to it.
    World().OverlapSphere({0, 0, 0}, 1.0f, found, mask, false);
    EXPECT_EQ(found, (std::vector<Collider*>{&first, &moved}));
}

TEST(PhysicsQueries, RaycastMeetsTheGroundPlane) {
    // The direction is not of unit length. The ray falls 2 per step from a height of 10 and
    // reaches y = 0 after 5 steps, where z is 2 + 5 * 1 = 7.
    auto hit = PhysicsWorld::RaycastGround({1, 10, 2}, {0, -2, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_FLOAT_EQ(hit->x, 1);
    EXPECT_FLOAT_EQ(hit->y, 0);
    EXPECT_FLOAT_EQ(hit->z, 7);
    EXPECT_FALSE(PhysicsWorld::RaycastGround({0, 10, 0}, {0, 1, 0}).has_value()) << "pointing away";
    EXPECT_FALSE(PhysicsWorld::RaycastGround({0, 10, 0}, {1, 0, 0}).has_value()) << "parallel";
}

// ---------------------------------------------------------------- what a frame costs

TEST_F(Physics, OnlyWhatMovedOrChangedIsRetested) {
    for (int i = 0; i < 200; ++i) {
        auto& o = scene.CreateObject("static");
        // Rows of 20 spaced 2 apart, with whole-number division giving the row: i = 105 stands at
        // (10, 0, 10), exactly where the trigger is moved later.
        o.transform().SetPosition({static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2});
        o.AddComponent<BoxCollider>();
        o.AddComponent<RigidBody>();
    }
    auto& mover = Trigger("T", {-5, 0, -5});
    Frame();
    EXPECT_EQ(World().LastFrame().updatedColliders, 201) << "everything is binned once";
    Frame();
    // A frame without changes must process no collider at all, however many there are.
    EXPECT_EQ(World().LastFrame().updatedColliders, 0);
    mover.transform().SetPosition({10, 0, 10});
    Frame();
    EXPECT_EQ(World().LastFrame().updatedColliders, 1);
    EXPECT_GT(World().LastFrame().exactTests, 0);
    // Testing the trigger against every box would take 200 tests, so a count under 10 shows that
    // the search is kept to nearby cells.
    EXPECT_LT(World().LastFrame().exactTests, 10) << "only the neighbours are tested";
}

TEST_F(Physics, AVolumeThatMovedIsFoundWhereItWent) {
    auto& t = Trigger("T", {0, 0, 0});
    auto& b = Body("B", {20, 0, 0});
    Frame();
    // Distance 1 against a reach of 1 + 0.5. At a radius of 1.2 the pair stays, and at 0.2 the
    // reach of 0.7 is too short, so it ends.
    b.transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Frame(), (Log{"T+B", "B+T"}));
    t.GetComponent<SphereCollider>()->SetRadius(1.2f);  // the still trigger looks again
    EXPECT_EQ(Frame(), Log{}) << "it still finds B in its new cell";
    t.GetComponent<SphereCollider>()->SetRadius(0.2f);
    EXPECT_EQ(Frame(), (Log{"T-B", "B-T"}));
}

// The zone and the small body reach 150.5 together. The body enters at 140, and moving the zone to
// x = -20 makes the distance 160. The pair is lost and found from the large side as well, with the
// body standing still.
TEST_F(Physics, HugeVolumesMeetSmallOnesAnywhereInThem) {
    auto& zone = Trigger("Zone", {0, 0, 0}, 150.0f);  // covers far more cells than are binned
    auto& b = Body("B", {200, 0, 0});
    EXPECT_EQ(Frame(), Log{});
    b.transform().SetPosition({140, 0, 0});
    EXPECT_EQ(Frame(), (Log{"Zone+B", "B+Zone"}));
    zone.transform().SetPosition({-20, 0, 0});
    EXPECT_EQ(Frame(), (Log{"Zone-B", "B-Zone"}));
    // The body has not moved since its last frame, so it must still be found after the cell size
    // has changed.
    World().SetCellSize(64);  // now it is binned like any other
    zone.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), (Log{"Zone+B", "B+Zone"}));
}

}  // namespace

namespace {

// ---------------------------------------------------------------- many objects coming and going

TEST_F(Physics, ManyObjectsSwitchedOffAndOnAreStillFoundAndKeepTheirBodies) {
    constexpr int kCount = 300;
    // Far from the row of bodies at z = 100, so that it meets nothing until one is brought to it.
    Trigger("T", {-50, 0, 0}, 0.5f);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kCount; ++i) {
        auto& o = Body("B", {static_cast<float>(i) * 4, 0, 100});
        // Renamed after the listener was added; the listener asks for the name at the time of each
        // event, so the log shows the new one.
        o.SetName("B" + std::to_string(i));
        objects.push_back(&o);
    }
    Frame();
    // Bodies off in a scattered order, every second back on; the colliders of every
    // third object off and on again, so the world forgets and relearns them.
    std::vector<bool> hasBody(kCount, true);
    for (int k = 0; k < kCount; ++k) {
        // 7919 and 300 share no factor, so this visits each index exactly once in a scattered
        // order: 0, 119, 238, 57 and so on.
        const int i = (k * 7919) % kCount;
        objects[static_cast<std::size_t>(i)]->GetComponent<RigidBody>()->SetEnabled(false);
        hasBody[static_cast<std::size_t>(i)] = false;
        if (k % 2 == 0) {
            // Starts at 13 and goes on to 71, 129 and so on. The body picked may still be on, or
            // may be switched off again later in the loop, which is why hasBody records the latest
            // state of each.
            const int back = (k * 104729 + 13) % kCount;
            objects[static_cast<std::size_t>(back)]->GetComponent<RigidBody>()->SetEnabled(true);
            hasBody[static_cast<std::size_t>(back)] = true;
        }
    }
    for (int i = 0; i < kCount; i += 3) objects[static_cast<std::size_t>(i)]->GetComponent<SphereCollider>()->SetEnabled(false);
    // A frame between off and on makes the world really drop these 100 colliders before they
    // return.
    Frame();
    for (int i = 0; i < kCount; i += 3) objects[static_cast<std::size_t>(i)]->GetComponent<SphereCollider>()->SetEnabled(true);
    Frame();

    for (int i = 0; i < kCount; ++i) {
        SceneObject& o = *objects[static_cast<std::size_t>(i)];
        const Vector3 home = o.transform().Position();
        // Brings one object at a time onto the trigger. One whose body is off must stay silent,
        // and one whose body is on must be reported under its own name, which would fail if the
        // world had mixed up its records.
        o.transform().SetPosition({-50, 0, 0});
        const std::string name = o.Name();
        const Log expected = hasBody[static_cast<std::size_t>(i)] ? Log{"T+" + name, name + "+T"} : Log{};
        EXPECT_EQ(Frame(), expected) << name << (hasBody[static_cast<std::size_t>(i)] ? " with" : " without") << " a body";
        o.transform().SetPosition(home);
        // Uses up the exit of this object; otherwise it would appear in the log of the next one.
        Frame();
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
