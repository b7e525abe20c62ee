// The ground circle of a building: a ring on the trigger's edge in the building's colour that
// fills and pulses while the avatar stands inside and settles when it leaves, through real
// frames of a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/MapBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/buildings/ScalableBuildingTrigger.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Content::GroundCircleLook;
using Engine::Color;
using Engine::Vector3;

// The building stands at x = 10, so a body at the origin is 10 units from its centre and well
// outside a trigger of radius 3, even with the body's own 0.5. The tests use the origin as
// "outside" and rely on that gap.
constexpr float kRadius = 3;
const Color kBuildingColor{0.3f, 0.5f, 0.8f, 1};

// Builds one main building in its own scene and keeps plain pointers into it. The scene owns the
// objects, so the pointers hold only as long as `world` does. The closing frame lets the new
// objects run once before a test reads them.
struct CircleScene {
    CircleScene() {
        Content::MainBuildingContent content;
        content.position = {10, 0, 0};
        building = &Content::BuildMainBuilding(world.scene, content, kBuildingColor);
        building->Setup(kRadius);
        look = building->sceneObject().GetComponent<GroundCircleLook>();
        circle = building->sceneObject().GetComponent<Gameplay::Buildings::ScalableBuildingTrigger>()->CircleRenderer();
        world.Frames(1);
    }

    // A body with the given tag that moves by its transform, as the avatar and monsters do.
    Engine::SceneObject& Body(const std::string& tag, const Vector3& at) {
        // The tag is what sets one body apart from another here; collider and rigid body are the
        // same for avatar and monster. The frame at the end lets the scene take in the body at its
        // starting place, so a later SetPosition is a real move into or out of the trigger.
        Engine::SceneObject& o = world.scene.CreateObject(tag + "Body");
        o.SetTag(tag);
        o.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        o.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        o.transform().SetPosition(at);
        world.Frames(1);
        return o;
    }

    std::vector<Engine::MeshRenderer*> Ring() const {
        std::vector<Engine::MeshRenderer*> segments;
        for (Engine::Transform* t : circle->transform().Find("Ring")->Children())
            segments.push_back(t->sceneObject().GetComponent<Engine::MeshRenderer>());
        return segments;
    }
    // The renderer of the filling disc, not to be confused with `look->Fill()`, which is the
    // filled share from 0 to 1.
    Engine::MeshRenderer& Fill() const {
        return *circle->transform().Find("Fill")->sceneObject().GetComponent<Engine::MeshRenderer>();
    }
    Color RingColor() const { return Ring().front()->GetColor(); }

    TestSupport::ClockedScene world;
    Gameplay::Buildings::MainBuilding* building = nullptr;
    GroundCircleLook* look = nullptr;
    Engine::SceneObject* circle = nullptr;
};

// Compares alpha as well as the three colour channels, each within 0.0001. Callers that don't care
// about alpha have to make it equal first.
bool Same(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

TEST(GroundCircle, IsARingOnTheTriggersEdgeInTheBuildingsColourScaledToTheRadius) {
    CircleScene s;
    ASSERT_NE(s.look, nullptr);
    EXPECT_EQ(s.circle->transform().LocalScale(), Vector3(kRadius, kRadius, kRadius));
    const auto ring = s.Ring();
    ASSERT_GE(ring.size(), 12u);
    const Vector3 centre = s.building->transform().Position();
    for (Engine::MeshRenderer* segment : ring) {
        Vector3 radial = segment->transform().Position() - centre;
        radial.y = 0;
        // Measured flat on the ground, since y was cleared above. With radius 3 a segment's centre
        // has to lie between 2.7 and 3.
        const float distance = std::sqrt(radial.x * radial.x + radial.z * radial.z);
        // On the edge of the trigger, inside it.
        EXPECT_GT(distance, kRadius * 0.9f);
        EXPECT_LT(distance, kRadius);
        // Lying along the circle: the segment's length runs across the radius.
        const Vector3 along = segment->transform().Rotation() * Vector3(1, 0, 0);
        // Dividing the dot product by the distance gives the cosine of the angle between segment
        // and radius, which is 0 at a right angle. A segment straight out along x must therefore
        // run along z.
        EXPECT_NEAR((along.x * radial.x + along.z * radial.z) / distance, 0, 1e-3f);
        // The expected colour borrows the segment's own alpha, so this line checks red, green and
        // blue alone; alpha has its own bound below.
        EXPECT_TRUE(Same(segment->GetColor(), {kBuildingColor.r, kBuildingColor.g, kBuildingColor.b, segment->GetColor().a}));
        EXPECT_GT(segment->GetColor().a, 0.5f) << "the ring reads clearly";
    }
    EXPECT_FALSE(s.Fill().Visible()) << "nothing fills an empty circle";
    EXPECT_FALSE(s.look->AvatarInside());
}

TEST(GroundCircle, FillsAndPulsesWhileTheAvatarStandsInsideAndSettlesWhenItLeaves) {
    CircleScene s;
    const Color resting = s.RingColor();
    Engine::SceneObject& avatar = s.Body("Player", {0, 0, 0});
    EXPECT_FALSE(s.look->AvatarInside());

    // This puts the avatar at x = 11.5, 1.5 units from the centre and so halfway to the edge.
    avatar.transform().SetPosition({10 + kRadius * 0.5f, 0, 0});
    s.world.Frames(1);
    EXPECT_TRUE(s.look->AvatarInside());
    // Filling takes its time: partly after a few frames, whole after the fill time.
    s.world.Frames(6);
    EXPECT_GT(s.look->Fill(), 0.0f);
    EXPECT_LT(s.look->Fill(), 1.0f);
    EXPECT_TRUE(s.Fill().Visible());
    const float partly = s.Fill().transform().LocalScale().x;
    // Seconds times 60 gives the number of frames. The cast drops a fraction of a frame, and the
    // two extra frames make up for it.
    s.world.Frames(static_cast<int>(GroundCircleLook::kFillSeconds * 60) + 2);
    EXPECT_FLOAT_EQ(s.look->Fill(), 1.0f);
    const float whole = s.Fill().transform().LocalScale().x;
    EXPECT_GT(whole, partly);
    // The scale is local to the circle object, which already carries the radius, so this bound
    // doesn't change with kRadius.
    EXPECT_LE(whole, 2.0f) << "the fill stays within the ring";
    EXPECT_GT(s.Fill().GetColor().a, 0.2f);

    // Over one pulse the ring brightens and darkens again: several colours, all at least as
    // light as at rest.
    std::set<int> shades;
    float brightest = 0;
    for (int f = 0; f < static_cast<int>(GroundCircleLook::kPulseSeconds * 60); ++f) {
        s.world.Frames(1);
        const Color c = s.RingColor();
        // Red is cut to thousandths, so tiny float differences mostly fall into one shade. More
        // than ten shades over the pulse means a gradual change and not a switch between two
        // colours.
        shades.insert(static_cast<int>(c.r * 1000));
        brightest = std::max(brightest, c.r + c.g + c.b);
        EXPECT_GE(c.r + c.g + c.b, resting.r + resting.g + resting.b - 1e-4f);
    }
    EXPECT_GT(shades.size(), 10u);
    // At rest the channels add up to 0.3 + 0.5 + 0.8 = 1.6, so the peak of the pulse has to pass
    // 1.9.
    EXPECT_GT(brightest, resting.r + resting.g + resting.b + 0.3f);

    avatar.transform().SetPosition({0, 0, 0});
    s.world.Frames(1);
    EXPECT_FALSE(s.look->AvatarInside());
    s.world.Frames(static_cast<int>(GroundCircleLook::kDrainSeconds * 60) + 2);
    EXPECT_FLOAT_EQ(s.look->Fill(), 0.0f);
    EXPECT_FALSE(s.Fill().Visible());
    EXPECT_TRUE(Same(s.RingColor(), resting)) << "the ring is back to its colour at rest";
}

TEST(GroundCircle, OnlyTheAvatarMakesItReactAndLeavingMidFillDrainsFromWhereItWas) {
    CircleScene s;
    Engine::SceneObject& wolf = s.Body("Enemy", {0, 0, 0});
    wolf.transform().SetPosition({10, 0, 0});
    // Half a second at the very centre. The avatar in the test above shows a fill after 7 frames,
    // so a reaction to the wolf would be visible by now.
    s.world.Frames(30);
    EXPECT_FALSE(s.look->AvatarInside());
    EXPECT_FLOAT_EQ(s.look->Fill(), 0.0f);

    Engine::SceneObject& avatar = s.Body("Player", {0, 0, 0});
    // The wolf stays inside from here on, so the draining below also shows that a monster doesn't
    // hold the fill up once the avatar has left.
    avatar.transform().SetPosition({10, 0, 1});
    s.world.Frames(8);
    const float reached = s.look->Fill();
    // Both bounds must hold before going on: from 0 there would be nothing to drain, and at 1 the
    // avatar would not be leaving mid-fill.
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    avatar.transform().SetPosition({0, 0, 0});
    s.world.Frames(2);
    EXPECT_LT(s.look->Fill(), reached);
    EXPECT_GT(s.look->Fill(), 0.0f) << "it drains, not vanishes";
    // In again before it is empty: it fills on from there.
    avatar.transform().SetPosition({10, 0, 1});
    // One second has to cover the rest of the fill, so a much longer kFillSeconds needs more
    // frames here.
    s.world.Frames(60);
    EXPECT_FLOAT_EQ(s.look->Fill(), 1.0f);
}

// The circle's colour comes from the biggest primitive of the building's look.
struct ColourCase {
    const char* name;
    std::vector<std::tuple<Vector3, Color>> parts;  // scale, colour
    const char* look;
    Color expected;
};

TEST(GroundCircle, TakesItsColourFromTheBiggestPartOfTheBuildingsLook) {
    // Biggest means volume, not footprint. The slab covers more ground (2.8 x 2.8 against 1.8 x
    // 1.8) but holds 2.8 x 0.2 x 2.8 = 1.57, while the walls hold 1.8 x 1.3 x 1.8 = 4.21, so the
    // walls give the colour.
    const ColourCase cases[] = {
        {"walls over the foundation slab",
         {{{2.8f, 0.2f, 2.8f}, {0.5f, 0.5f, 0.5f}}, {{1.8f, 1.3f, 1.8f}, {0.7f, 0.3f, 0.2f, 0.5f}}}, "shop", {0.7f, 0.3f, 0.2f}},
        {"a single part", {{{1, 1, 1}, {0.1f, 0.6f, 0.2f}}}, "shop", {0.1f, 0.6f, 0.2f}},
        {"a look the level does not hold", {{{1, 1, 1}, {0.1f, 0.6f, 0.2f}}}, "elsewhere", Color::White()},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        Content::ModelVisual model;
        model.name = "shop";
        for (const auto& [scale, colour] : c.parts) {
            Content::PrimitivePart part;
            part.scale = scale;
            part.color = colour;
            model.parts.push_back(part);
        }
        const Color got = Content::CircleColorOf({model}, c.look);
        // Alpha is expected to be 1 whatever the part had: the walls go in with 0.5 and their
        // colour must come back opaque.
        EXPECT_TRUE(Same(got, {c.expected.r, c.expected.g, c.expected.b, 1})) << got.r << " " << got.g << " " << got.b;
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
