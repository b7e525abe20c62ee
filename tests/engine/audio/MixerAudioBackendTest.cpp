// The SDL2_mixer backend on SDL's dummy audio driver: no sound card needed,
// but the device, the format conversion and the channel pool are real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "engine/scene/Scene.h"
#include "engine/audio/MixerAudioBackend.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::MixerAudioBackend;

std::unique_ptr<MixerAudioBackend> OpenDummy(std::string& error) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return MixerAudioBackend::Open(error);
}

TEST(AudioMixer, PlaysConvertedClipsOnAChannelPoolThatGrowsThenGivesWay) {
    std::string error;
    auto mixer = OpenDummy(error);
    ASSERT_NE(mixer, nullptr) << error;
    EXPECT_GT(mixer->DeviceFrequency(), 0);

    const Engine::AudioClipPtr music = Engine::ClipSynth::Preset("music_loop");
    const Engine::AudioClipPtr stereo =
        std::make_shared<Engine::AudioClip>("stereo", 48000, 2, std::vector<std::int16_t>(48000 * 2, 1000));
    const auto loop = mixer->Play(music, 0.5f, true);
    EXPECT_NE(loop, 0u);
    EXPECT_NE(mixer->Play(stereo, 1, false), 0u) << "a 48 kHz stereo clip is converted to the device's format";

    // Far more sounds at once than channels: the pool grows to its limit, then
    // the oldest short sound gives way; every request still gets a voice.
    std::set<Engine::AudioBackend::Voice> voices;
    const Engine::AudioClipPtr hit = Engine::ClipSynth::Preset("block_break");
    for (int i = 0; i < 100; ++i) voices.insert(mixer->Play(hit, 1, false));
    EXPECT_EQ(voices.count(0), 0u);
    EXPECT_EQ(voices.size(), 100u);
    EXPECT_EQ(mixer->ChannelCount(), 64);

    mixer->SetMasterVolume(0);
    mixer->SetVolume(loop, 0.2f);
    mixer->Stop(loop);
    mixer->Stop(loop);  // a stale voice is ignored
    mixer->Stop(0);
}

TEST(AudioMixer, TheAudioSystemHandsItsLoopsToTheDeviceAndBack) {
    std::string error;
    auto mixer = OpenDummy(error);
    ASSERT_NE(mixer, nullptr) << error;
    Engine::Scene scene;
    scene.GetTime().SetFixedStep(1.0 / 60.0);
    auto& audio = scene.Service<Engine::AudioSystem>();
    auto& source = scene.CreateObject("music").AddComponent<Engine::AudioSource>(Engine::ClipSynth::Preset("music_loop"));
    source.SetLoop(true);
    source.Play();
    audio.SetBackend(std::move(mixer));
    EXPECT_STREQ(audio.Backend().Name(), "SDL2_mixer");
    for (int i = 0; i < 30; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_TRUE(source.IsPlaying());
    audio.SetBackend(nullptr);  // closes the device
    EXPECT_STREQ(audio.Backend().Name(), "silent");
    EXPECT_TRUE(source.IsPlaying());

    // The device can be opened again once it was let go.
    auto again = OpenDummy(error);
    EXPECT_NE(again, nullptr) << error;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
