/*
 * Gives world tests one object that sets up the global services, the templates and the avatar, and
 * takes the services down again. The constructor connects the store and the game clock before it
 * registers templates and creates objects, then runs a frame. Tests change the world through
 * MoveAvatar and SetRealTime, step it with Frames, and read results through Effects and Playing.
 * The persistence store is shared by the whole process, so only one such scene should be alive at
 * a time.
 */
#pragma once
// A scene with the world's real templates (blocks, monsters, models), counting effects, a
// sound manager with one named clip per sound, an in-memory store, the game clock on the
// scene's virtual device clock, and a stand-in avatar body tagged "Player".
#include <map>
#include <memory>
#include <string>

#include "config/BlocksConfig.h"
#include "config/MonstersConfig.h"
#include "content/WorldTemplates.h"
#include "engine/audio/ClipSynth.h"
#include "engine/physics/Collider.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/physics/RigidBody.h"
#include "gameplay/common/SoundManager.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"

namespace TestSupport {

class WorldScene {
public:
    WorldScene() {
        using namespace Tessaloom::Gorvex;
        Model::Persistence::SetStore(&store);
        Gameplay::GameTime::Attach(scene());
        // The start date is the very tick count SetRealTime counts from, so SetRealTime(100) makes
        // the game's real time 100.
        Gameplay::GameTime::Setup(Gameplay::GameTimeData(
            0, std::to_string(Gameplay::EncodeLocalDate(Engine::DateTime{kTestStartUtcTicks, 0}))));
        // These names are the ones the block, enemy and skin templates below refer to, so an
        // effect they create shows up in Effects().
        for (const char* effect : {"fx_hit", "fx_break", "fx_change", "fx_monster_hit"}) CountEffect(effect);
        Content::RegisterBlockTemplate(scene(), "block", false, "fx_hit");
        Content::RegisterBlockTemplate(scene(), "hidden_block", true, "fx_hit");
        Content::RegisterEnemyTemplate(scene(), "enemy", "fx_monster_hit");
        Content::ModelVisual skin{"skin_ore", Content::ModelVisual::Kind::BlockSkin, {{}}, "fx_break"};
        Content::RegisterModel(scene(), skin);
        Content::RegisterModel(scene(), {"skin_hidden", Content::ModelVisual::Kind::Plain, {{}}, ""});
        Content::RegisterModel(scene(), {"shard", Content::ModelVisual::Kind::Plain, {{}}, ""});
        Content::ModelVisual wolf{"skin_wolf", Content::ModelVisual::Kind::EnemySkin, {{}}, ""};
        Content::RegisterModel(scene(), wolf);
        BuildSound();
        BuildAvatarBody();
        world.Frames(1);
    }
    // The order matters: the scene's objects go first, while the clock and store are still
    // connected, and the store is disconnected before the member it points to is destroyed.
    ~WorldScene() {
        world.scene.Clear();
        Tessaloom::Gorvex::Gameplay::GameTime::Detach(world.scene);
        Tessaloom::Gorvex::Model::Persistence::SetStore(nullptr);
    }

    Engine::Scene& scene() { return world.scene; }
    void Frames(int n) { world.Frames(n); }
    // Game real time: seconds since the game's start date.
    float RealTime() const { return Tessaloom::Gorvex::Gameplay::GameTime::RealTime(); }
    // Sets an absolute time, not a step, and runs no frame: call Frames afterwards for the scene
    // to notice.
    void SetRealTime(double seconds) {
        world.clock->Set(kTestStartUtcTicks + static_cast<std::int64_t>(seconds * Engine::kTicksPerSecond));
    }
    void MoveAvatar(Engine::Vector3 to) { avatar->transform().SetPosition(to); }
    // Counts creations since the fixture was built, not effects still present; a name never
    // created gives 0.
    int Effects(const std::string& name) const {
        auto it = effects.find(name);
        return it == effects.end() ? 0 : it->second;
    }
    // Sources now playing the named clip.
    int Playing(const std::string& clip) const {
        int n = 0;
        // Sources without a clip are skipped before the name is read, and several sources playing
        // one clip count separately.
        for (const Engine::AudioSource* s : sound->AudioSources())
            if (s->IsPlaying() && s->Clip() && s->Clip()->Name() == clip) ++n;
        return n;
    }

    // The prefab and effect names must match the templates registered in the constructor.
    static Tessaloom::Gorvex::Configuration::BlocksConfig BlocksSettings() {
        Tessaloom::Gorvex::Configuration::BlocksConfig::Fields f;
        f.blockPrefab = "block";
        f.hiddenBlockPrefab = "hidden_block";
        f.changeSkinEffect = "fx_change";
        f.hideResourcesDelay = 1;
        f.generationCellSize = 2;
        f.skinScaleAnimationDuration = 0.5f;
        return Tessaloom::Gorvex::Configuration::BlocksConfig(f);
    }
    // Returns the raw fields so that a test can change some before building its BlockInfo. The
    // skin and shard names must stay among the registered models.
    static Tessaloom::Gorvex::Configuration::BlockInfo::Fields Ore(const char* id = "ore", int hp = 10) {
        Tessaloom::Gorvex::Configuration::BlockInfo::Fields f;
        f.id = id;
        f.healthPoints = hp;
        f.weight = 1;
        f.respawnDelay = 30;
        f.type = Tessaloom::Gorvex::Configuration::BlockType::Ore;
        f.skin = "skin_ore";
        f.loot = {5, 0, 0, 0};
        f.shardsPrefabs = {"shard"};
        f.shardsZoneMinRadius = 0.5f;
        f.shardsZoneMaxRadius = 1;
        f.shardsCount = 3;
        f.shardsFadeDuration = 0.5f;
        return f;
    }

    ClockedScene world;
    Engine::MemoryPreferenceStore store;
    // Both pointers refer to objects the scene owns, are set during construction, and must not be
    // used once the scene is cleared.
    Tessaloom::Gorvex::Gameplay::Common::SoundManager* sound = nullptr;
    Engine::SceneObject* avatar = nullptr;

private:
    void CountEffect(const std::string& name) {
        // The factory runs long after this call, so it keeps its own copy of the name; it also
        // holds this fixture's address, so the fixture must stay where it was built.
        scene().RegisterTemplate(name, [this, name](Engine::Scene& s) -> Engine::SceneObject& {
            ++effects[name];
            return s.CreateObject(name);
        });
    }
    void BuildSound() {
        using Engine::ClipSynth::Tone;
        Tessaloom::Gorvex::Gameplay::Common::SoundManager::Clips c;
        // The tones differ only in name, which is what Playing() compares, so each sound needs a
        // name of its own.
        auto clip = [](const char* name) { return Tone(name, 440, 1.0f); };
        c.hitOreBlocksClip = {clip("ore_hit")};
        c.chestHitClips = {clip("chest_hit")};
        c.hitPouchBlocksClip = {clip("pouch_hit")};
        c.blockDestructionClip = clip("block_break");
        c.hitMonsterClip = clip("monster_hit");
        sound = &scene().CreateObject("Sound").AddComponent<Tessaloom::Gorvex::Gameplay::Common::SoundManager>(c);
    }
    void BuildAvatarBody() {
        // Held until the function returns, so the tag, position, collider and body are in place
        // before the hold ends.
        Engine::Scene::Construction hold(scene());
        avatar = &scene().CreateObject("AvatarBody");
        avatar->SetTag("Player");
        // Starts far from the origin, so zones placed near it begin with the avatar outside;
        // MoveAvatar brings it in.
        avatar->transform().SetPosition({100, 0, 100});
        avatar->AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        avatar->AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    }

    // Creations per effect name; a name gets its entry the first time its factory runs.
    std::map<std::string, int> effects;
};

}  // namespace TestSupport
