#pragma once
// Sound effects made at start-up instead of shipped as files: layers of simple
// waves and noise with envelopes, mixed into a mono 16-bit clip. The same
// recipe gives the same samples every time (noise comes from a seeded generator).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

namespace Engine::ClipSynth {

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw, Noise };

// One sound within a clip. Its amplitude rises over `attack`, then falls
// exponentially at `decay` per second (0 holds it), and fades out linearly over
// the last `release` seconds so that it never ends in a click.
struct Layer {
    Wave wave = Wave::Sine;
    float start = 0;         // seconds into the clip
    float duration = 0.1f;   // seconds
    float frequency = 440;   // Hz at the start
    float endFrequency = 0;  // Hz at the end, swept exponentially; 0 keeps the start
    float volume = 0.3f;     // peak amplitude, full scale 1
    float attack = 0.004f;
    float decay = 0;
    float release = 0.01f;
    float lowPass = 0;       // one-pole cutoff in Hz; 0 leaves the sound as it is
    float tremoloRate = 0;   // Hz of an amplitude wobble (a growl)
    float tremoloDepth = 0;  // 0..1
    std::uint32_t seed = 1;  // of the noise
};

struct Recipe {
    std::string name;
    float length = 0.1f;  // seconds; layers past it are cut
    int frequency = 44100;
    std::vector<Layer> layers;
};

AudioClipPtr Render(const Recipe& recipe);
// The same clip, its samples made only when first needed (see AudioClip).
AudioClipPtr RenderLater(Recipe recipe);

// A plain tone and a noise burst, for quick use.
AudioClipPtr Tone(std::string name, float frequency, float duration, float volume = 0.3f);
AudioClipPtr NoiseBurst(std::string name, float duration, float volume = 0.3f, float lowPass = 0);

// The stock effects by name: footstep, pick_hit, chest_hit, pouch_hit,
// block_break, monster_hit, monster_growl, player_hurt, coin_pickup,
// resources_collect, death, button_click, gate_open, bonus_appear, whoosh,
// daily_reward, power_up, revive, upgrade, level_up, music_loop.
std::span<const std::string_view> PresetNames();
// A variation other than 0 shifts the pitch and the noise a little, for sets of
// clips that should not sound alike twice in a row; its name gets "_<variation>".
// Unknown names raise KeyNotFoundException listing the known ones.
Recipe PresetRecipe(std::string_view name, int variation = 0);
AudioClipPtr Preset(std::string_view name, int variation = 0);
AudioClipPtr PresetLater(std::string_view name, int variation = 0);

}  // namespace Engine::ClipSynth
