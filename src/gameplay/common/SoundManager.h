#pragma once
// The scene's one player of sound effects and of the background music. Effects play on a
// pool of audio sources that only grows, so that sounds overlap instead of cutting each
// other off; repeated effects vary their clip. Sound on and off is the listener's volume.
#include <cstdint>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Object.h"
#include "gameplay/common/ISoundPlayer.h"
#include "utils/Singleton.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

class SoundManager final : public Utils::Singleton<SoundManager>, public ISoundPlayer {
public:
    // What every pooled source is made with.
    struct SourceTemplate {
        float volume = 1;
    };
    struct Clips {
        SourceTemplate prefabSoundSource;
        float musicVolume = 0.35f;
        std::vector<Engine::AudioClipPtr> walkingClips, hitPouchBlocksClip, hitOreBlocksClip, chestHitClips,
            playerGettingDamageClips;
        Engine::AudioClipPtr blockDestructionClip, hitMonsterClip, gettingResourcesClip, minerDeathClip,
            buttonClickClip, gatesOpenClip, bonusAppearanceClip, cameraToBuildingMoveClip, openDailyRewardClip,
            speedAndDamageEffectsClip, revivingEffectClip, backgroundMusicClip, updatingBuildingClip, updatingSpecClip;
    };

    explicit SoundManager(Clips clips) : clips(std::move(clips)) {}

    void Awake() override;

    // --- ISoundPlayer
    void PlayCharacterStep() override { PlayRandomClip(clips.walkingClips, walkingClipLastIndex); }
    void PlayGetDamage() override { PlayRandomClip(clips.playerGettingDamageClips, hitPlayerClipLastIndex); }
    void PlayGettingResources() override { PlayClip(clips.gettingResourcesClip); }
    void PlayMinerDeath() override { PlayClip(clips.minerDeathClip); }
    void PlayCameraToBuildingMoving() override { PlayClip(clips.cameraToBuildingMoveClip); }
    void PlaySpeedAndDamageEffects() override { PlayClip(clips.speedAndDamageEffectsClip); }
    void PlayRevivingEffect() override { PlayClip(clips.revivingEffectClip); }

    void PlayHitOreBlock() { PlayRandomClip(clips.hitOreBlocksClip, hitOreBlockClipLastIndex); }
    void PlayHitPouchBlock() { PlayRandomClip(clips.hitPouchBlocksClip, hitPouchBlockClipLastIndex); }
    void PlayChestHit() { PlayRandomClip(clips.chestHitClips, hitChestClipLastIndex); }
    void PlayBlockDestruction() { PlayClip(clips.blockDestructionClip); }
    void PlayHitMonster() { PlayClip(clips.hitMonsterClip); }
    void PlayButtonClick() { PlayClip(clips.buttonClickClip); }
    void PlayOpenGates() { PlayClip(clips.gatesOpenClip); }
    void PlayOpenDailyReward() { PlayClip(clips.openDailyRewardClip); }
    void PlayUpdatingBuilding() { PlayClip(clips.updatingBuildingClip); }
    void PlayUpdatingSpec() { PlayClip(clips.updatingSpecClip); }
    // Plays only when more than `delayPlayBonusAppearanceSound` seconds of game time passed
    // since it last played.
    void PlayBonusAppearance(float delayPlayBonusAppearanceSound);

    void On();
    void Off();

    // Plays on the first idle source, or on a new one when all are busy.
    void PlayClip(const Engine::AudioClipPtr& clip);
    // A random clip of the list other than the one it played last.
    void PlayRandomClip(const std::vector<Engine::AudioClipPtr>& list, std::int32_t& currentIndex);

    const std::vector<Engine::AudioSource*>& AudioSources() const { return audioSources; }
    Engine::AudioSource* MusicSource() const { return musicSource; }
    const Clips& GetClips() const { return clips; }

private:
    Engine::AudioSource& CreateSource();

    Clips clips;
    std::vector<Engine::AudioSource*> audioSources;  // children of the manager
    Engine::AudioSource* musicSource = nullptr;
    std::int32_t walkingClipLastIndex = 0;
    std::int32_t hitOreBlockClipLastIndex = 0;
    std::int32_t hitPouchBlockClipLastIndex = 0;
    std::int32_t hitChestClipLastIndex = 0;
    std::int32_t hitPlayerClipLastIndex = 0;
    float lastTimePlayBonusAppearanceSound = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
