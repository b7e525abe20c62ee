// What a day of play piles up: a damage number floats over every block and monster hit, so
// the views that show them may keep no more than their latest texts, and every hint they
// float leaves the scene once it has faded.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/HintView.h"
#include "support/GameFixtures.h"
#include "utils/DoubleExtensions.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::ViewControllers::DamagePointsView;
using Gameplay::ViewControllers::HintView;
using Gameplay::ViewControllers::ResourceHintView;

namespace {

TEST(LongPlay, HintViewsKeepOnlyTheirLatestTextsAndTheirHintsLeaveTheScene) {
    TestSupport::ClockedScene world;
    auto& damage = world.scene.CreateObject("Block").AddComponent<DamagePointsView>();
    auto& loot = world.scene.CreateObject("Avatar").AddComponent<ResourceHintView>();
    // The first hint also makes what all of them float in; it stays.
    damage.ShowDamagePoints(1);
    world.Frames(600);
    const std::size_t objectsBefore = world.scene.ObjectCount();

    constexpr int kHits = 2000;
    for (int i = 2; i <= kHits; ++i) {
        damage.ShowDamagePoints(static_cast<float>(i));
        loot.ShowHint(Model::Loot(0, i, 0, 0));
        if (i % 10 == 0) world.Frames(1);
    }
    EXPECT_EQ(damage.ShownCount(), kHits);
    EXPECT_EQ(loot.ShownCount(), kHits - 1);
    ASSERT_EQ(damage.ShownTexts().size(), HintView::kKeptTexts);
    EXPECT_EQ(loot.ShownIcons().size(), HintView::kKeptTexts);
    // The kept ones are the latest, oldest first.
    using Utils::Extensions::DoubleExtensions;
    EXPECT_EQ(damage.ShownTexts().back(), "-" + DoubleExtensions::ToStringShort(static_cast<double>(kHits)));
    EXPECT_EQ(damage.ShownTexts().front(),
              "-" + DoubleExtensions::ToStringShort(static_cast<double>(kHits - static_cast<int>(HintView::kKeptTexts) + 1)));
    EXPECT_EQ(loot.ShownIcons().back(), Model::ResourceType::Meat);

    // Ten seconds later every hint has faded and gone.
    world.Frames(600);
    EXPECT_EQ(world.scene.ObjectCount(), objectsBefore);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
