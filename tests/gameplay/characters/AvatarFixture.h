/*
 * Holds everything an avatar test needs in one object, whose constructor wires the parts in a
 * fixed order: store, saved player, animators, avatar, save manager, set-up, first frame. Tests
 * then steer by placing touches and running frames, and read the results from the avatar or the
 * player. The stock numbers of the config and statistics are tied to expectations in the tests, so
 * changing one can shift the timings they check.
 */
#pragma once
// The avatar as the game builds it, set up on a small scene with an in-memory store, with
// test targets to fight.
#include <memory>

#include "config/CharacterConfig.h"
#include "config/VFXsConfig.h"
#include "content/AnimatorLoader.h"
#include "content/AvatarBuilder.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/TestTargets.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "model/Player.h"
#include "persistence/Persistence.h"
#include "persistence/SaveManager.h"
#include "support/GameFixtures.h"

namespace TestSupport {

inline Tessaloom::Gorvex::Configuration::CharacterConfig::Fields AvatarConfig() {
    Tessaloom::Gorvex::Configuration::CharacterConfig::Fields f;
    f.characterStatusAutosavePeriodMs = 60'000;
    f.detectionRadius = 6;
    f.attackRadius = 1.5f;
    f.splashAttackRadius = 2.5f;
    // Together with the next value this is 1 s, against a recharge time of 0.5 s in AvatarStats.
    // The animation test expects the attack speed 1 / 0.5 = 2 from it.
    f.attackAnimationDelay = 0.4f;
    f.idleDelayAfterAttackTimer = 0.6f;
    f.criticalAttackMultiplexer = 2;
    f.rotationSpeedFactor = 10;
    f.hintNoSpaceTimeout = 3;
    f.avatarScene.referenceDPI = 320;
    f.avatarScene.maxDeviationCm = 1;
    return f;
}

inline Tessaloom::Gorvex::Model::PlayerStats AvatarStats() {
    Tessaloom::Gorvex::Model::PlayerStats s;
    s.SetMaxHp(100);
    s.SetDamage(10);
    s.SetAttackRechargeTime(0.5f);
    s.SetBackpackSize(40);
    s.SetMovementSpeed(4);
    return s;
}

// The animator controllers of the bundled data, read once.
inline const Tessaloom::Gorvex::Content::AnimatorControllers& BundledAnimators() {
    // A function-local static, so loading happens on the first call and the returned reference
    // stays valid for the later worlds of the same run.
    static const auto loaded = Tessaloom::Gorvex::Content::LoadAnimatorControllers(GORVEX_SOURCE_DATA_DIR);
    return loaded.controllers;
}

class AvatarWorld {
public:
    using Fields = Tessaloom::Gorvex::Configuration::CharacterConfig::Fields;
    using Status = Tessaloom::Gorvex::Model::CharacterStatus;

    explicit AvatarWorld(Fields fields = AvatarConfig(), Tessaloom::Gorvex::Model::PlayerStats stats = AvatarStats(),
                         Status status = Status(0, 0, 100, {}))
        : config(std::move(fields)) {
        using namespace Tessaloom::Gorvex;
        // Comes first, because saving the player just below and loading it further down both go
        // through this store.
        Model::Persistence::SetStore(&store);
        Model::Persistence::SaveObj(Model::Player(stats));
        world.scene.GetInput().dpi = 320;
        Content::InstallAnimators(world.scene, BundledAnimators());
        avatar = Content::BuildAvatar(world.scene, config);
        // Takes the character, so it can only be made once the avatar is built.
        saves = std::make_unique<Serialization::SaveManager>(world.scene, avatar.character, 60'000);
        // Gives back the player saved above, with the statistics passed in. Tests must change
        // these loaded statistics, since the constructor's argument is only a source for them.
        player = &saves->LoadPlayer();
        avatar.character->Setup(avatar.joystick, config, vfx, player->PlayerStats(), status, *player, *saves);
        world.Frames(1);
    }
    ~AvatarWorld() {
        // The scene goes first, while the save manager and the store its objects may use still
        // exist. The store is detached last, before the member it points to is destroyed.
        world.scene.Clear();
        saves.reset();
        Tessaloom::Gorvex::Model::Persistence::SetStore(nullptr);
    }

    Tessaloom::Gorvex::Gameplay::Characters::CharacterStateMachine& Avatar() { return *avatar.character; }
    TestTarget& Spawn(const char* name, Engine::Vector3 at, TestTarget::Settings settings) {
        return MakeTarget(world.scene, name, at, settings);
    }
    double Now() const { return world.scene.GetTime().TimeSinceStart(); }
    // Replaces the whole list with one finger. The touch stays as it is for every following frame
    // until the next Touch or Lift.
    void Touch(Engine::TouchPhase phase, Engine::Vector2 at) { world.scene.GetInput().touches = {{0, phase, at}}; }
    void Lift() { world.scene.GetInput().touches.clear(); }
    // Runs frames until the condition holds, at most `limit`; whether it held.
    template <class F>
    bool FramesUntil(F&& condition, int limit = 600) {
        // Checks before each frame, so no frame runs if the condition already holds. The check
        // after the loop covers the last frame, which means a condition with side effects can run
        // limit + 1 times.
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            world.Frames(1);
        }
        return condition();
    }

    ClockedScene world;
    Engine::MemoryPreferenceStore store;
    Tessaloom::Gorvex::Configuration::CharacterConfig config;
    Tessaloom::Gorvex::Configuration::VFXsConfig vfx;
    Tessaloom::Gorvex::Model::Player* player = nullptr;  // the save manager's
    std::unique_ptr<Tessaloom::Gorvex::Serialization::SaveManager> saves;
    Tessaloom::Gorvex::Content::AvatarObjects avatar;
};

}  // namespace TestSupport
