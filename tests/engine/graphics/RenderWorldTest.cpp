/*
 * Checks that the render world's records mirror the scene's meshes, cameras and lights. A
 * component gets a record when it is enabled and reaches it through a handle; property changes go
 * straight to the record, while transform changes wait until Sync copies the objects that moved.
 * Tests therefore change the scene, call Sync where a position matters, and read the record back.
 * Freed handles must stay dead, and while the world is not presented newly enabled meshes get no
 * record until it is shown.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::MeshKind;
using Engine::MeshRecord;
using Engine::MeshRenderer;
using Engine::RenderWorld;
using Engine::Scene;
using Engine::SceneObject;
using Engine::Vector3;

constexpr double kStep = 1.0 / 60.0;

// The fourth column of the world matrix holds the position.
Vector3 Translation(const MeshRecord& record) { return Vector3(record.world[3]); }

// The position is set before the renderer is added, so the new record starts at the right place
// without a Sync; the test for freed slots relies on this.
SceneObject& MeshObject(Scene& scene, const char* name, Vector3 position) {
    SceneObject& object = scene.CreateObject(name);
    object.transform().SetPosition(position);
    object.AddComponent<MeshRenderer>(MeshKind::Sphere, Engine::Color{0.2f, 0.4f, 0.6f});
    return object;
}

// Looks the record up through the handle on each call, because disabling and enabling gives a mesh
// a new one. The object must have a MeshRenderer; a missing record throws.
const MeshRecord& RecordOf(RenderWorld& world, SceneObject& object) {
    const MeshRecord* record = world.Meshes().Get(object.GetComponent<MeshRenderer>()->Handle());
    if (!record) throw std::runtime_error("no record");
    return *record;
}

TEST(RenderWorld, RecordFollowsItsTransformAndItsParentsOnSync) {
    Scene scene;
    RenderWorld& world = scene.Service<RenderWorld>();
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = MeshObject(scene, "child", {1, 0, 0});
    child.transform().SetParent(&parent.transform());
    world.Sync();
    EXPECT_EQ(Translation(RecordOf(world, child)), Vector3(1, 0, 0));

    child.transform().SetPosition({2, 3, 4});
    EXPECT_EQ(Translation(RecordOf(world, child)), Vector3(1, 0, 0)) << "records change only when synced";
    world.Sync();
    EXPECT_EQ(Translation(RecordOf(world, child)), Vector3(2, 3, 4));

    // Moving and turning an ancestor moves the mesh with it.
    parent.transform().SetPosition({10, 0, 0});
    // The child keeps its local (2, 3, 4). The quarter turn takes its z of 4 to x, so the mesh
    // ends up at x = 10 + 4 = 14.
    parent.transform().SetRotation(Engine::Euler(0, 90, 0));
    scene.Frame(kStep);
    world.Sync();
    const Vector3 expected = child.transform().Position();
    const Vector3 actual = Translation(RecordOf(world, child));
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    EXPECT_NEAR(actual.x, 14.0f, 1e-4f) << "a quarter turn about y takes local +z to +x";

    auto& renderer = *child.GetComponent<MeshRenderer>();
    // No Sync follows on purpose: only transforms wait for it.
    renderer.SetColor({1, 0, 0});
    EXPECT_EQ(RecordOf(world, child).color, (Engine::Color{1, 0, 0})) << "property changes reach the record at once";
}

TEST(RenderWorld, RecordIsFreedWhenDisabledOrDestroyedAndItsHandleGoesStale) {
    Scene scene;
    RenderWorld& world = scene.Service<RenderWorld>();
    SceneObject& a = MeshObject(scene, "a", {0, 0, 0});
    SceneObject& b = MeshObject(scene, "b", {1, 0, 0});
    EXPECT_EQ(world.Meshes().Count(), 2u);

    // Copied before the object is disabled, to try the old handle once its record is gone.
    const Engine::RenderHandle old = a.GetComponent<MeshRenderer>()->Handle();
    a.SetActive(false);
    EXPECT_EQ(world.Meshes().Count(), 1u);
    EXPECT_EQ(world.Meshes().Get(old), nullptr);

    // A new object may take the freed slot; the old handle must not reach it.
    SceneObject& c = MeshObject(scene, "c", {5, 0, 0});
    EXPECT_EQ(world.Meshes().Get(old), nullptr);
    EXPECT_EQ(Translation(RecordOf(world, c)), Vector3(5, 0, 0));

    // A comes back beside b and c. It gets a new record, and its later move must reach that one.
    a.SetActive(true);
    EXPECT_EQ(world.Meshes().Count(), 3u);
    a.transform().SetPosition({7, 0, 0});
    world.Sync();
    EXPECT_EQ(Translation(RecordOf(world, a)), Vector3(7, 0, 0)) << "a re-enabled mesh is watched again";

    b.GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(world.Meshes().Count(), 2u);
    b.transform().SetPosition({9, 9, 9});
    // Sync returns how many records it updated, so a moved object with a disabled renderer counts
    // as nothing.
    EXPECT_EQ(world.Sync(), 0) << "a disabled renderer gets nothing pushed";

    scene.Destroy(c);
    EXPECT_EQ(world.Meshes().Count(), 2u) << "destruction waits for the end of the frame";
    scene.Frame(kStep);
    // Only a is left: b is disabled and c was destroyed when the frame ended.
    EXPECT_EQ(world.Meshes().Count(), 1u);
    EXPECT_EQ(world.Sync(), 0);
}

TEST(RenderWorld, OnlyMovedObjectsAreResynced) {
    Scene scene;
    RenderWorld& world = scene.Service<RenderWorld>();
    SceneObject& still = MeshObject(scene, "still", {0, 0, 0});
    SceneObject& moving = MeshObject(scene, "moving", {1, 0, 0});
    SceneObject& other = MeshObject(scene, "other", {2, 0, 0});
    world.Sync();
    scene.Frame(kStep);
    EXPECT_EQ(world.Sync(), 0) << "nothing moved";

    // Kept as values, since RecordOf returns a reference to the live record, which Sync updates in
    // place.
    const auto stillRevision = RecordOf(world, still).revision;
    const auto otherRevision = RecordOf(world, other).revision;
    const auto movingRevision = RecordOf(world, moving).revision;
    moving.transform().SetPosition({1, 2, 0});
    moving.transform().SetLocalScale({2, 2, 2});  // twice in a frame still syncs once
    scene.Frame(kStep);
    EXPECT_EQ(world.Sync(), 1);
    EXPECT_EQ(RecordOf(world, still).revision, stillRevision);
    EXPECT_EQ(RecordOf(world, other).revision, otherRevision);
    EXPECT_GT(RecordOf(world, moving).revision, movingRevision);
    // Without rotation the first diagonal element is the x scale, so the second of the two changes
    // arrived as well.
    EXPECT_EQ(RecordOf(world, moving).world[0][0], 2.0f);
    // Sync uses up the list of changed transforms; entries left behind would be synced again next
    // time.
    EXPECT_TRUE(scene.Changed(Engine::kChannelRender).empty());
}

// A world nobody watches keeps no mesh records: a mesh enabled meanwhile gets its record,
// as it stands then, once the world is shown; one disabled or destroyed meanwhile gets none;
// one that had its record keeps it; cameras keep theirs all along.
TEST(RenderWorld, MeshesEnabledWhileNobodyWatchesGetTheirRecordsWhenShown) {
    // The two flags are the expected outcome for the mesh under test, first while the world is
    // hidden and then after it is shown.
    struct Case {
        const char* name;
        bool shownAtEnable;
        int change;  // 0 none, 1 disabled while unwatched, 2 destroyed while unwatched
        bool recordWhileUnwatched, recordWhenShown;
    };
    const Case cases[] = {
        {"enabled unwatched", false, 0, false, true},
        {"enabled unwatched, disabled", false, 1, false, false},
        {"enabled unwatched, destroyed", false, 2, false, false},
        {"enabled watched", true, 0, true, true},
        {"enabled watched, disabled unwatched", true, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        RenderWorld& world = scene.Service<RenderWorld>();
        // Decides whether the two meshes below are enabled in a watched world; everything after
        // the camera happens unwatched.
        world.SetPresented(c.shownAtEnable);
        SceneObject& kept = MeshObject(scene, "kept", {0, 0, 0});
        SceneObject& object = MeshObject(scene, "mesh", {1, 2, 3});
        scene.CreateObject("eye").AddComponent<Engine::Camera>().SetFieldOfView(50);
        world.SetPresented(false);
        auto& mesh = *object.GetComponent<MeshRenderer>();
        // These changes fall in the unwatched time, so a record made later has to be filled from
        // the component and transform as they are then, not as they were when enabled.
        mesh.SetColor(Engine::Color{1, 0, 0});
        mesh.SetVisible(false);
        object.transform().SetPosition({4, 5, 6});
        if (c.change == 1) object.SetActive(false);
        if (c.change == 2) scene.Destroy(object);
        // The frame carries out the pending destruction before the records are counted.
        scene.Frame(kStep);
        ASSERT_NE(world.MainCamera(), nullptr) << "a camera keeps its record";
        EXPECT_EQ(world.MainCamera()->fieldOfView, 50);
        // The second mesh is never touched, so it has a record here only if it was enabled while
        // watched.
        const std::size_t others = c.shownAtEnable ? 1 : 0;  // `kept`
        EXPECT_EQ(world.Meshes().Count(), others + (c.recordWhileUnwatched ? 1u : 0u));

        world.SetPresented(true);
        world.Sync();
        // Showing the world gives the untouched mesh its record in each case, hence the fixed 1.
        EXPECT_EQ(world.Meshes().Count(), 1u + (c.recordWhenShown ? 1u : 0u));
        EXPECT_NE(world.Meshes().Get(kept.GetComponent<MeshRenderer>()->Handle()), nullptr);
        // Leaves before the object is used again; in the destroyed case the references to it are
        // no longer valid.
        if (!c.recordWhenShown) continue;
        const MeshRecord& record = RecordOf(world, object);
        EXPECT_EQ(Translation(record), Vector3(4, 5, 6));
        EXPECT_EQ(record.color.r, 1);
        EXPECT_FALSE(record.visible);
        // A record made late must be connected to its transform like any other, so one more move
        // is followed.
        object.transform().SetPosition({7, 8, 9});
        world.Sync();
        EXPECT_EQ(Translation(RecordOf(world, object)), Vector3(7, 8, 9)) << "followed once it has its record";
    }
}

TEST(RenderWorld, MainCameraIsTheFirstEnabledAndLightShinesAlongItsForward) {
    Scene scene;
    RenderWorld& world = scene.Service<RenderWorld>();
    EXPECT_EQ(world.MainCamera(), nullptr);

    SceneObject& first = scene.CreateObject("first");
    first.AddComponent<Engine::Camera>().SetFieldOfView(40);
    SceneObject& second = scene.CreateObject("second");
    second.AddComponent<Engine::Camera>().SetFieldOfView(70);
    ASSERT_NE(world.MainCamera(), nullptr);
    EXPECT_EQ(world.MainCamera()->fieldOfView, 40);
    // The main camera is the one enabled longest without a break. Disabling the first hands the
    // place to the second, and coming back puts the first behind it.
    first.SetActive(false);
    EXPECT_EQ(world.MainCamera()->fieldOfView, 70);
    first.SetActive(true);
    EXPECT_EQ(world.MainCamera()->fieldOfView, 70) << "re-enabling does not take the place back";

    // The view puts what the camera looks at straight ahead, and right on the right.
    second.transform().SetPosition({0, 5, -5});
    second.transform().LookAt({0, 0, 0});
    world.Sync();
    const Engine::Matrix4 view = world.MainCamera()->View();
    // The camera looks at the world origin, so the origin must land on the view's z axis. The w of
    // 1 makes it a point, so the camera's position takes part.
    const Vector3 target = Vector3(view * Engine::Vector4(0, 0, 0, 1));
    EXPECT_NEAR(target.x, 0, 1e-4f);
    EXPECT_NEAR(target.y, 0, 1e-4f);
    EXPECT_GT(target.z, 0) << "left-handed view space looks along +z";
    EXPECT_GT((view * Engine::Vector4(1, 0, 0, 1)).x, 0) << "world +x is on the right: the picture is not mirrored";

    SceneObject& sun = scene.CreateObject("sun");
    sun.AddComponent<Engine::Light>();
    // Turned after the light was added, so the direction reaches the record only through the Sync
    // below. Pitching by 90 degrees takes the forward +z to -y.
    sun.transform().SetRotation(Engine::Euler(90, 0, 0));
    world.Sync();
    ASSERT_NE(world.MainLight(), nullptr);
    EXPECT_NEAR(world.MainLight()->direction.y, -1.0f, 1e-4f) << "pitched down by 90 degrees it shines straight down";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
