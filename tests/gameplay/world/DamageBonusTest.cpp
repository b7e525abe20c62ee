/*
 * Checks how much health the avatar's first hit takes from a block or a monster when both power-up
 * bonuses are set. Each case builds its own world, puts one target beside the avatar and lets
 * frames run until its health drops. Both kinds share a base class with Hp(), so one check serves
 * them.
 */
#include <gtest/gtest.h>

#include "content/WorldTemplates.h"
#include "gameplay/characters/AvatarFixture.h"
#include "gameplay/common/EnvironmentUtils.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/MonsterBaseMachine.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;

// The avatar's power-up bonus depends on what it hits: blocks and monsters each have their own.
TEST(AvatarDamageBonus, ByTargetKind) {
    struct Case {
        bool block;
        float blockBonus, enemyBonus;
        float dealt;
    };
    // Without a bonus a hit deals 10: a block with 0.3 takes 10 x 1.3 = 13, a monster with 0.5
    // takes 15. In the last case the monster bonus must not leak to the block.
    const Case cases[] = {{true, 0.3f, 0.5f, 13}, {false, 0.3f, 0.5f, 15}, {true, 0, 0.5f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block ? "block" : "monster");
        TestSupport::AvatarWorld w;
        w.player->PlayerStats().SetBlockPowerUpDamageBonus(c.blockBonus);
        w.player->PlayerStats().SetEnemyPowerUpDamageBonus(c.enemyBonus);
        Engine::Scene& scene = w.world.scene;
        Content::RegisterBlockTemplate(scene, "block", false, "");
        Content::RegisterEnemyTemplate(scene, "enemy", "");
        Content::RegisterModel(scene, {"skin_wolf", Content::ModelVisual::Kind::EnemySkin, {{}}, ""});

        Configuration::BlocksConfig blocks;
        Configuration::BlockInfo::Fields ore;
        ore.id = "ore";
        ore.healthPoints = 100;
        ore.weight = 1;
        const Configuration::BlockInfo oreInfo(ore);
        Configuration::MonstersConfig monsters;
        Configuration::EnemyInfo::Fields wolf;
        wolf.hp = 100;
        wolf.skin = "skin_wolf";
        // A long idle wait keeps the monster from wandering out of the avatar's reach.
        wolf.minWaitTimeInIdle = wolf.maxWaitTimeInIdle = 100;
        const Configuration::EnemyInfo wolfInfo(wolf);

        Gameplay::Common::DamageableMapObject* target = nullptr;
        if (c.block) {
            target = &Gameplay::Common::EnvironmentUtils::SpawnBlock(blocks, "block", oreInfo, {1, 0, 0},
                                                                    scene.CreateObject("Map").transform());
        } else {
            auto& monster = *scene.Instantiate("enemy", {1, 0, 0}, Engine::IdentityRotation())
                                 .GetComponent<Gameplay::Spawners::MonsterBaseMachine>();
            monster.Setup(wolfInfo, monsters, {1, 0, 0}, 3, 6);
            target = &monster;
        }
        // Stops at the first loss of health, so exactly one hit is measured; 100 points are enough
        // to survive it.
        ASSERT_TRUE(w.FramesUntil([&] { return target->Hp() < 100; }));
        EXPECT_FLOAT_EQ(100 - target->Hp(), c.dealt);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
