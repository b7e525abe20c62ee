/*
 * Checks what buildings do when the avatar enters and leaves them, and how their trigger and skin
 * are set up. The tests move the avatar with Place and then read the results from it: the building
 * it is in, the home arrow of its compass, its collect effect and its hp. They go to kAway first,
 * so that each visit is a fresh entry. The shop and the mine come from the fixture, the main
 * building straight from its content.
 */
#include <gtest/gtest.h>

#include "gameplay/buildings/BuildingsFixture.h"
#include "gameplay/buildings/CompassView.h"
#include "gameplay/buildings/MainBuilding.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "gameplay/characters/Backpack.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::Buildings::AutoMineBuilding;
using Gameplay::Buildings::PlayerUpgradesBuilding;
using Model::Loot;
using Model::ResourceType;
using Model::SpecType;
using TestSupport::BuildingsWorld;

namespace {

constexpr Engine::Vector3 kAway{0, 0, 30};

bool HomeArrowShown(BuildingsWorld& w) {
    // The search includes inactive objects, so a hidden compass is still found. A missing one
    // counts as not shown.
    auto* compass = w.Avatar().sceneObject().GetComponentInChildren<Gameplay::ViewControllers::CompassView>(true);
    return compass && compass->CompassHome().ActiveSelf();
}

int LiveChildren(const Engine::SceneObject& o) {
    int n = 0;
    // A child that is being destroyed may still be in the list, so those with a destroy request
    // are left out of the count.
    for (Engine::Transform* child : o.transform().Children()) n += child->sceneObject().DestroyRequested() ? 0 : 1;
    return n;
}

}  // namespace

TEST(BaseBuilding, TheTriggerRadiusSizesTheGroundCircleAndASkinReplacesEveryChild) {
    BuildingsWorld w;
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}}));
    // The cast selects the Setup of the base class, which takes the trigger radius.
    static_cast<Gameplay::Buildings::BaseBuilding&>(shop).Setup(3);
    EXPECT_FLOAT_EQ(shop.Trigger()->SphereCollider()->Radius(), 3);
    EXPECT_EQ(shop.Trigger()->CircleRenderer()->transform().LocalScale(), Engine::Vector3(3, 3, 3));
    w.world.scene.Instantiate("Skin2", &shop.SkinRoot()->transform());  // two children now
    // With two children in place, replacing only the first would leave one too many and fail the
    // count below.
    shop.SetSkin("Skin4");
    w.world.Frames(1);
    ASSERT_EQ(LiveChildren(*shop.SkinRoot()), 1);
    EXPECT_EQ(shop.SkinRoot()->transform().Children().front()->sceneObject().Name(), "Skin4");
}

TEST(BaseBuilding, TheAvatarIsToldOfEachVisitAndItsCompassHidesInside) {
    BuildingsWorld w;
    // The home arrow needs a target to point at before its hiding and return can be observed.
    w.Avatar().SetupCompassMainTarget(&w.world.scene.CreateObject("Home").transform());
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}}));
    auto& mine = w.Make<AutoMineBuilding>(BuildingsWorld::Mine("AutoMineBuildingA", ResourceType::Dollars, true));
    w.Place(kAway);
    // Asserted first, since an arrow that was never shown would make the check for hiding inside
    // the shop meaningless.
    ASSERT_TRUE(HomeArrowShown(w));
    w.Place(shop.transform().Position());
    EXPECT_EQ(w.Avatar().LocatedBuilding(), &shop);
    EXPECT_FALSE(HomeArrowShown(w));
    EXPECT_EQ(w.Avatar().EffectCollectResources().plays, 0);  // not a mine
    w.Place(kAway);
    EXPECT_EQ(w.Avatar().LocatedBuilding(), nullptr);
    EXPECT_TRUE(HomeArrowShown(w));
    w.Place(mine.transform().Position());
    EXPECT_EQ(w.Avatar().LocatedBuilding(), &mine);
    EXPECT_EQ(w.Avatar().EffectCollectResources().plays, 1);  // a built mine
    // A body that is not the avatar changes nothing.
    auto& other = w.world.scene.CreateObject("Crate");
    // A collider and a kinematic body make the crate something a trigger can notice, so it is
    // ignored for not being the avatar.
    other.AddComponent<Engine::SphereCollider>();
    other.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    other.transform().SetPosition(shop.transform().Position());
    // The crate stays in the shop while the avatar leaves the mine. If the crate counted as a
    // visitor, the shop would now be the located building and the arrow would stay hidden.
    w.Place(kAway);
    EXPECT_EQ(w.Avatar().LocatedBuilding(), nullptr);
    EXPECT_TRUE(HomeArrowShown(w));
}

TEST(MainBuilding, TheAvatarUploadsHealsAndHidesItsCompassEvenWithAnEmptyBackpack) {
    BuildingsWorld w;
    w.Avatar().SetupCompassMainTarget(&w.world.scene.CreateObject("Home").transform());
    Content::MainBuildingContent content;
    content.position = {0, 0, -20};
    content.respawnOffset = {0, 0, 2};
    auto& main = Content::BuildMainBuilding(w.world.scene, content);
    main.Setup(2);
    int collected = 0;
    main.OnCharacterCollectedResources().AddUnowned([&] { ++collected; });
    // The respawn point is the position plus the offset: -20 + 2 = -18 along z.
    EXPECT_EQ(main.RespawnPoint(), Engine::Vector3(0, 0, -18));
    int uploads = 0;
    w.Avatar().OnLootUploaded().AddUnowned([&](const Gameplay::Characters::LootUploadInfo&) { ++uploads; });

    w.Place(kAway);
    // Lowered while the avatar is outside, so the full hp read later is due to the visit.
    w.Avatar().SetHp(10);
    w.Place({0, 0, -20});
    // The visit is reported even though the backpack is empty, while the avatar's own upload
    // signal stays silent.
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(uploads, 0);  // nothing to upload
    EXPECT_FLOAT_EQ(w.Avatar().Hp(), w.player->PlayerStats().MaxHp());
    EXPECT_FALSE(HomeArrowShown(w));
    w.Place(kAway);
    EXPECT_TRUE(HomeArrowShown(w));
}

}  // namespace GORVEX_TEST_FILE
