/*
 * Plays sounds through a pool of audio sources that grows when all of them are busy. Start-up
 * makes one source for effects and, given a music clip, a looping one in the same pool. The random
 * and the bonus calls choose or hold back a clip, then go through the same play routine.
 */
#include "gameplay/common/SoundManager.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

void SoundManager::Awake() {
    Singleton::Awake();
    CreateSource();
    if (clips.backgroundMusicClip) {
        // Always busy, so never taken for an effect.
        Engine::AudioSource& music = CreateSource();
        music.SetClip(clips.backgroundMusicClip);
        music.SetLoop(true);
        music.SetVolume(clips.musicVolume);
        music.Play();
        musicSource = &music;
    }
}

Engine::AudioSource& SoundManager::CreateSource() {
    Engine::SceneObject& object = scene().CreateObject("SoundSource", &transform());
    Engine::AudioSource& source = object.AddComponent<Engine::AudioSource>();
    source.SetVolume(clips.prefabSoundSource.volume);
    audioSources.push_back(&source);
    return source;
}

void SoundManager::PlayClip(const Engine::AudioClipPtr& clip) {
    if (!clip) return;
    // Takes the first idle source, so running clips are not cut off.
    for (Engine::AudioSource* source : audioSources) {
        if (source->IsPlaying()) continue;
        source->SetClip(clip);
        source->Play();
        return;
    }
    Engine::AudioSource& source = CreateSource();
    source.SetClip(clip);
    source.Play();
}

void SoundManager::PlayRandomClip(const std::vector<Engine::AudioClipPtr>& list, std::int32_t& currentIndex) {
    if (list.empty()) return;
    // One clip cannot differ from itself: it plays every time.
    if (list.size() == 1) {
        currentIndex = 0;
        PlayClip(list.front());
        return;
    }
    // Redraws until the index changes, so two clips alternate; a start value outside the list,
    // such as -1, accepts the first draw.
    std::int32_t index = currentIndex;
    while (index == currentIndex) index = scene().GetRandom().Range(0, static_cast<int>(list.size()));
    currentIndex = index;
    PlayClip(list[static_cast<std::size_t>(index)]);
}

void SoundManager::PlayBonusAppearance(float delayPlayBonusAppearanceSound) {
    const auto now = static_cast<float>(scene().GetTime().TimeSinceStart());
    // With the last play at 10 and a delay of 0.5, a call at 10.5 is dropped and one at 10.75
    // plays.
    if (!(now > lastTimePlayBonusAppearanceSound + delayPlayBonusAppearanceSound)) return;
    lastTimePlayBonusAppearanceSound = now;
    PlayClip(clips.bonusAppearanceClip);
}

void SoundManager::On() { scene().Service<Engine::AudioSystem>().Listener().SetVolume(1); }

// Mutes the listener and does not stop the sources, so the music runs on silently.
void SoundManager::Off() { scene().Service<Engine::AudioSystem>().Listener().SetVolume(0); }

}  // namespace Tessaloom::Gorvex::Gameplay::Common
