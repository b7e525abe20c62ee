/*
 * Checks a gate's life: restored as open from its saved record, closed until opened, then animated
 * away, and priced by the player's test group. GatesWorld holds the content of one gate, and its
 * Make builds the gate and counts its opened events and popup requests. The record is stored under
 * the gate's id, so a test that wants an open gate saves it before calling Make. Timing is checked
 * by stepping frames of a sixtieth of a second and looking at the animator's state and the leaf's
 * height.
 */
#include <gtest/gtest.h>

#include <optional>

#include "analytics/AbTest.h"
#include "engine/animation/Animator.h"
#include "gameplay/buildings/BuildingsFixture.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::Buildings::GatesBuilding;
using Model::Loot;
using TestSupport::BuildingsWorld;

namespace {

// Tests may change the content until they call Make, which hides the base's template of the same
// name.
struct GatesWorld : BuildingsWorld {
    GatesWorld() {
        content.texts.id = "Gates_1";
        content.texts.groundLabelText = "Open the way";
        content.cost = {200, 50, 0, 0};
        content.skin = "Skin1";
        content.delayBeforeFlyUp = 0.5f;
        content.flyUpTime = 2;
        content.flyUpHeight = 10;
        content.position = {0, 0, 20};
    }
    GatesBuilding& Make(const AnalyticsSystems::AbTest* abTest = nullptr) {
        auto& gates = Content::BuildGates(world.scene, content);
        // Subscribed before Setup, because a gate saved as open raises its event while being set
        // up and a later handler would miss it.
        gates.OnGatesWasOpened().AddUnowned([this] { ++opened; });
        gates.Setup(3, [this](GatesBuilding&) { ++popups; }, abTest);
        return gates;
    }
    Content::GatesContent content;
    int opened = 0;
    int popups = 0;
};

int LiveChildren(const Engine::SceneObject& o) {
    int n = 0;
    // Destruction is deferred: an object asked to go can still be listed among the children, so
    // those already marked are left out.
    for (Engine::Transform* child : o.transform().Children()) n += child->sceneObject().DestroyRequested() ? 0 : 1;
    return n;
}

}  // namespace

TEST(Gates, AGateSavedOpenIsHiddenAtStartRaisesItsEventAndShowsNoCallout) {
    GatesWorld w;
    Model::Persistence::SaveObj(Model::GatesDTO("Gates_1", true), "Gates_1");
    auto& gates = w.Make();
    EXPECT_TRUE(gates.IsOpen());
    EXPECT_EQ(w.opened, 1);
    EXPECT_FALSE(gates.ResourcesView()->sceneObject().ActiveSelf());
    EXPECT_FALSE(gates.GroundStatusLabel()->sceneObject().ActiveSelf());
    w.world.Frames(1);
    EXPECT_EQ(LiveChildren(*gates.SkinRoot()), 0);
    EXPECT_EQ(gates.AnimationsController(), nullptr);  // nothing left to animate
    // A click on the hidden call-out must not ask for the popup either.
    gates.ResourcesView()->Click();
    EXPECT_EQ(w.popups, 0);
}

TEST(Gates, AClosedGateWritesNoRecordUntilOpenedThenPlaysItsOpening) {
    GatesWorld w;
    auto& gates = w.Make();
    EXPECT_FALSE(gates.IsOpen());
    EXPECT_FALSE(w.store.HasKey("Gates_1"));
    EXPECT_EQ(gates.ResourcesView()->Price(), Loot(200, 50, 0, 0));
    EXPECT_EQ(gates.GroundStatusLabel()->Text(), "Open the way");
    gates.ResourcesView()->Click();
    EXPECT_EQ(w.popups, 1);
    // The record must be absent not only right after setup but also after some frames have run.
    w.world.Frames(5);
    EXPECT_FALSE(w.store.HasKey("Gates_1"));

    auto* animator = gates.sceneObject().GetComponentInChildren<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // The leaf that flies away is the animated object's child.
    Engine::Ref<Engine::SceneObject> leaf(&animator->transform().Children().front()->sceneObject());
    // Taken before the opening, as the reference for the heights below.
    const float startY = leaf->transform().Position().y;
    gates.OpenGates();
    EXPECT_TRUE(gates.IsOpen());
    EXPECT_EQ(w.opened, 1);
    std::optional<Model::GatesDTO> record;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(record, "Gates_1"));
    EXPECT_TRUE(record->IsOpen());
    EXPECT_EQ(record->Id(), "Gates_1");
    EXPECT_NE(gates.AnimationsController(), nullptr);  // it survives to play the opening

    // The frames add up from here: 1 + 28 = 29 is 0.48 s, just short of the 0.5 s delay, and 3
    // more make 32, just past it. The rise starts about 1 s in and lasts flyUpTime, 2 s, so it
    // ends near 3 s.
    w.world.Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Flip");
    EXPECT_EQ(LiveChildren(*gates.SkinRoot()), 0);
    w.world.Frames(28);  // 0.48 s
    EXPECT_EQ(animator->CurrentStateName(), "Flip");
    w.world.Frames(3);  // 0.53 s
    EXPECT_EQ(animator->CurrentStateName(), "FlyUp");
    w.world.Frames(27);  // 0.98 s: the rise has not begun
    EXPECT_FLOAT_EQ(leaf->transform().Position().y, startY);
    w.world.Frames(3);  // 1.03 s
    EXPECT_GT(leaf->transform().Position().y, startY);
    w.world.Frames(116);  // 2.97 s
    ASSERT_TRUE(leaf);
    // Just before the end the leaf is close to flyUpHeight but not there: a steady rise would
    // stand at about 9.8 of 10.
    EXPECT_LT(leaf->transform().Position().y, startY + 10);
    EXPECT_GT(leaf->transform().Position().y, startY + 9);
    w.world.Frames(3);  // 3.02 s
    // The Ref turns empty once the leaf is destroyed, which a raw pointer couldn't show.
    EXPECT_FALSE(leaf);
}

TEST(Gates, TheGroupsGateMultiplierScalesThePriceShownAndCharged) {
    GatesWorld w;
    AnalyticsSystems::AbTestData::Fields a;
    a.abTestGroup = AnalyticsSystems::AbTestGroup::A;
    a.gatesUnlockPriceMultiplier = 2;
    // Starts in group None although data for A is present, so the first price is the plain one.
    AnalyticsSystems::AbTest abTest(AnalyticsSystems::AbTestGroup::None, {AnalyticsSystems::AbTestData(a)});
    auto& gates = w.Make(&abTest);
    EXPECT_EQ(gates.Cost(), Loot(200, 50, 0, 0));
    abTest.Setup(AnalyticsSystems::AbTestGroup::A, nullptr);
    // Brings the shown price in line with the new group: 200 and 50 times 2 give 400 and 100.
    gates.UpdatePrice();
    EXPECT_EQ(gates.ResourcesView()->Price(), Loot(400, 100, 0, 0));
    EXPECT_EQ(gates.Cost(), Loot(400, 100, 0, 0));
    // The call-out set up again still opens the dialog once per click.
    gates.ResourcesView()->Click();
    EXPECT_EQ(w.popups, 1);
}

}  // namespace GORVEX_TEST_FILE
