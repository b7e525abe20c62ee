// The browser build's mixer (its sound device is Web Audio through SDL's callback): voices
// summed at their volumes, resampled to the device's rate, looped or ended, clipped at full
// scale. Runs natively: the mixing needs no device.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/web/VoiceMixer.h"

namespace GORVEX_TEST_FILE {

using Engine::AudioClip;
using Engine::VoiceMixer;

std::shared_ptr<const AudioClip> Clip(int frequency, int channels, std::vector<std::int16_t> samples) {
    return std::make_shared<const AudioClip>("test", frequency, channels, std::move(samples));
}

std::vector<float> Mix(VoiceMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.Channels()), -9.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

constexpr std::int16_t kHalf = 16384;  // 0.5 of full scale

TEST(VoiceMixer, AMonoClipFeedsBothSidesAtItsVolumeAndEnds) {
    VoiceMixer mixer(44100, 2);
    mixer.Play(Clip(44100, 1, {kHalf, kHalf, kHalf}), 0.5f, false);
    const std::vector<float> out = Mix(mixer, 4);
    // Three frames of 0.25 on both sides, then silence; the ended voice is gone.
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0, 0}));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(VoiceMixer, VoicesAddUpAndClipAtFullScale) {
    VoiceMixer mixer(44100, 1);
    mixer.Play(Clip(44100, 1, {kHalf, kHalf}), 1.0f, false);
    mixer.Play(Clip(44100, 1, {kHalf, -kHalf}), 1.0f, false);
    mixer.Play(Clip(44100, 1, {kHalf, -kHalf}), 1.0f, false);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{1.0f, -0.5f}));  // 1.5 clipped to 1
}

TEST(VoiceMixer, ALoopWrapsAndPlaysUntilStopped) {
    VoiceMixer mixer(44100, 1);
    const auto voice = mixer.Play(Clip(44100, 1, {kHalf, 0}), 1.0f, true);
    EXPECT_EQ(Mix(mixer, 5), (std::vector<float>{0.5f, 0, 0.5f, 0, 0.5f}));
    EXPECT_EQ(mixer.PlayingCount(), 1);
    mixer.Stop(voice);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{0, 0}));
}

// A 44.1 kHz clip on a 48 kHz device: each output frame steps 0.91875 clip frames, between
// which the samples are interpolated.
TEST(VoiceMixer, AClipOfAnotherRateIsResampled) {
    VoiceMixer mixer(48000, 1);
    mixer.Play(Clip(44100, 1, {0, kHalf, kHalf}), 1.0f, false);
    const std::vector<float> out = Mix(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], 0.5f * 0.91875f, 1e-5);
    EXPECT_NEAR(out[2], 0.5f, 1e-5);
    EXPECT_NEAR(out[3], 0.5f, 1e-5);  // 2.756 frames in: the last sample held
}

TEST(VoiceMixer, VolumesOfAVoiceAndOfTheListenerScaleIt) {
    VoiceMixer mixer(44100, 1);
    const auto voice = mixer.Play(Clip(44100, 1, std::vector<std::int16_t>(8, kHalf)), 1.0f, false);
    mixer.SetVolume(voice, 0.5f);
    mixer.SetMasterVolume(0.5f);
    EXPECT_EQ(Mix(mixer, 1), std::vector<float>{0.125f});
    mixer.SetMasterVolume(0);
    EXPECT_EQ(Mix(mixer, 1), std::vector<float>{0});
    EXPECT_EQ(mixer.Play(Clip(44100, 1, {}), 1.0f, false), 0u) << "an empty clip gets no voice";
}

}  // namespace GORVEX_TEST_FILE
