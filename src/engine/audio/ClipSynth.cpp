/*
 * Synthesises short mono clips by adding up layers of simple waves. PresetRecipe finds a name in
 * the table, turns the variation number into a pitch factor and a noise seed, and lets the entry's
 * function build the layers. MixRecipe sums the layers into one float buffer and converts it to
 * 16-bit samples. Render does this at once, while RenderLater gives the clip a maker that does it
 * on demand; both take the length from RecipeFrames, so a clip made later has the number of frames
 * it announced.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"

namespace Engine::ClipSynth {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Expects a phase in [0, 1), which Mix keeps. The triangle passes 0, 1, 0 and -1 at phases 0,
// 0.25, 0.5 and 0.75. Noise ignores the phase and draws a new value for each sample, so a layer's
// frequency has no effect on it.
float Sample(Wave wave, float phase, Random& noise) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTau * phase);
        case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        // Starts at 0 rising, like the sine, so a note does not open with a jump.
        case Wave::Triangle: return phase < 0.25f ? 4 * phase : (phase < 0.75f ? 2 - 4 * phase : 4 * phase - 4);
        case Wave::Saw: return 2 * phase - 1;
        case Wave::Noise: return 2 * noise.Value() - 1;
    }
    return 0;
}

// Adds one layer to what is already in the buffer, sample by sample: wave, then low-pass filter,
// then envelope.
void Mix(const Layer& layer, int rate, std::vector<float>& out) {
    // Times become sample positions, with negative ones taken as 0: a start of 0.07 seconds at
    // 44100 Hz is sample 3087.
    const auto first = static_cast<std::size_t>(std::lround(std::max(0.0f, layer.start) * static_cast<float>(rate)));
    const auto count = static_cast<std::size_t>(std::lround(std::max(0.0f, layer.duration) * static_cast<float>(rate)));
    // A layer that runs past the clip is cut at the end of the buffer.
    const std::size_t end = std::min(out.size(), first + count);
    if (first >= end) return;
    Random noise(layer.seed);
    // Coefficient of a one-pole low-pass filter: 900 Hz at a rate of 44100 gives about 0.12, so
    // each sample moves the output 12% of the way to the input. Without a cutoff it is 1 and the
    // wave passes unchanged.
    const float smoothing = layer.lowPass > 0 ? 1 - std::exp(-kTau * layer.lowPass / static_cast<float>(rate)) : 1.0f;
    // Both ends must be positive, since the ratio divides by the first and is raised to a power.
    // An end frequency of 0 therefore means a steady pitch.
    const bool sweep = layer.endFrequency > 0 && layer.frequency > 0;
    const float ratio = sweep ? layer.endFrequency / layer.frequency : 1.0f;
    float phase = 0, filtered = 0;
    for (std::size_t i = first; i < end; ++i) {
        const float t = static_cast<float>(i - first) / static_cast<float>(rate);
        // The sweep is exponential, covering equal musical intervals in equal times: from 440 to
        // 110 Hz it is at 220 halfway through.
        const float frequency = sweep ? layer.frequency * std::pow(ratio, t / layer.duration) : layer.frequency;
        float value = Sample(layer.wave, phase, noise);
        // The phase is accumulated instead of computed from t, so a changing frequency bends the
        // wave without a jump. Taking off the whole part keeps it in the range Sample expects.
        phase += frequency / static_cast<float>(rate);
        phase -= std::floor(phase);
        filtered += smoothing * (value - filtered);
        value = filtered;

        // A linear rise, then an exponential fall: a decay of 35 leaves about 3% after 0.1
        // seconds, and a decay of 0 holds the level. With no attack the first branch is not taken,
        // so nothing is divided by zero.
        float envelope = t < layer.attack ? t / layer.attack : std::exp(-layer.decay * (t - layer.attack));
        const float left = layer.duration - t;
        // The release is measured back from the layer's own end and multiplies whatever the decay
        // has left.
        if (layer.release > 0 && left < layer.release) envelope *= std::max(0.0f, left / layer.release);
        // A depth of 0.55 makes the level swing between 1 and 0.45.
        if (layer.tremoloDepth > 0)
            envelope *= 1 - layer.tremoloDepth * 0.5f * (1 + std::sin(kTau * layer.tremoloRate * t));
        out[i] += value * envelope * layer.volume;
    }
}

// --- the stock effects; p scales every pitch, s offsets every noise seed

Layer L(Wave wave, float start, float duration, float frequency, float endFrequency, float volume, float decay,
        float lowPass = 0, std::uint32_t seed = 1) {
    // Attack, release and tremolo keep the defaults of Layer; effects that need them set them on
    // the result.
    Layer l;
    l.wave = wave;
    l.start = start;
    l.duration = duration;
    l.frequency = frequency;
    l.endFrequency = endFrequency;
    l.volume = volume;
    l.decay = decay;
    l.lowPass = lowPass;
    l.seed = seed;
    return l;
}

using W = Wave;

// The pitch also scales the noise's filter cutoff here, so a variation changes the colour of the
// thud as well as its tone.
std::vector<Layer> Footstep(float p, std::uint32_t s) {
    return {L(W::Noise, 0, 0.1f, 0, 0, 0.5f, 35, 900 * p, s), L(W::Sine, 0, 0.08f, 90 * p, 55 * p, 0.25f, 30)};
}

// The steady 2630 Hz partial is not a whole multiple of the one near 1250 Hz, which makes the ring
// metallic rather than a clear note.
std::vector<Layer> PickHit(float p, std::uint32_t s) {
    return {L(W::Noise, 0, 0.03f, 0, 0, 0.25f, 80, 6000, s), L(W::Square, 0, 0.2f, 1250 * p, 1180 * p, 0.08f, 18, 5000),
            L(W::Sine, 0, 0.2f, 2630 * p, 0, 0.12f, 22), L(W::Sine, 0, 0.06f, 180 * p, 90 * p, 0.3f, 40)};
}

std::vector<Layer> ChestHit(float p, std::uint32_t s) {
    return {L(W::Triangle, 0, 0.18f, 220 * p, 200 * p, 0.35f, 25), L(W::Noise, 0, 0.05f, 0, 0, 0.3f, 50, 1800, s),
            L(W::Sine, 0, 0.1f, 440 * p, 0, 0.12f, 35)};
}

std::vector<Layer> PouchHit(float p, std::uint32_t s) {
    return {L(W::Noise, 0, 0.14f, 0, 0, 0.5f, 30, 700 * p, s), L(W::Sine, 0, 0.1f, 140 * p, 90 * p, 0.25f, 30)};
}

// The second burst of noise takes the next seed, so it is not a delayed copy of the first.
std::vector<Layer> BlockBreak(float p, std::uint32_t s) {
    return {L(W::Noise, 0, 0.45f, 0, 0, 0.45f, 8, 1500, s), L(W::Noise, 0.06f, 0.3f, 0, 0, 0.25f, 14, 3000, s + 1),
            L(W::Sine, 0, 0.4f, 260 * p, 60 * p, 0.3f, 6), L(W::Triangle, 0.12f, 0.3f, 120 * p, 70 * p, 0.2f, 10)};
}

std::vector<Layer> MonsterHit(float p, std::uint32_t s) {
    return {L(W::Sine, 0, 0.2f, 200 * p, 55 * p, 0.45f, 14), L(W::Noise, 0, 0.07f, 0, 0, 0.3f, 45, 2500, s)};
}

std::vector<Layer> MonsterGrowl(float p, std::uint32_t s) {
    Layer voice = L(W::Saw, 0, 0.72f, 95 * p, 70 * p, 0.3f, 1.5f, 900);
    Layer breath = L(W::Noise, 0, 0.7f, 0, 0, 0.3f, 2, 400, s);
    // Pointers let the loop change the two locals before they are copied into the result. Sharing
    // one tremolo makes voice and breath pulse together.
    for (Layer* l : {&voice, &breath}) {
        l->attack = 0.06f;
        l->release = 0.12f;
        l->tremoloRate = 18;
        l->tremoloDepth = 0.55f;
    }
    return {voice, breath};
}

std::vector<Layer> PlayerHurt(float p, std::uint32_t s) {
    return {L(W::Square, 0, 0.22f, 420 * p, 240 * p, 0.14f, 8, 2500), L(W::Noise, 0, 0.08f, 0, 0, 0.2f, 30, 1200, s)};
}

// The seed is unnamed because no layer uses noise; the parameter stays so that the function fits
// the table. Variations differ in pitch alone.
std::vector<Layer> CoinPickup(float p, std::uint32_t) {
    return {L(W::Square, 0, 0.08f, 988 * p, 0, 0.1f, 10, 5000), L(W::Square, 0.07f, 0.22f, 1319 * p, 0, 0.1f, 9, 5000),
            L(W::Sine, 0.07f, 0.22f, 1319 * p, 0, 0.1f, 9)};
}

// Short notes one after another, each a soft square with a sine under it.
std::vector<Layer> Arpeggio(std::initializer_list<float> notes, float spacing, float duration, float p, float decay) {
    std::vector<Layer> layers;
    // Start time of the next note. A spacing shorter than the duration lets the notes overlap.
    float at = 0;
    for (float n : notes) {
        layers.push_back(L(W::Sine, at, duration, n * p, 0, 0.14f, decay));
        layers.push_back(L(W::Square, at, duration, n * p, 0, 0.05f, decay, 3500));
        at += spacing;
    }
    return layers;
}

// The fourth note starts at 0.24 seconds and ends at 0.44, inside the 0.5 the table allows.
std::vector<Layer> ResourcesCollect(float p, std::uint32_t) {
    return Arpeggio({523.25f, 659.25f, 783.99f, 1046.5f}, 0.08f, 0.2f, p, 12);
}

std::vector<Layer> Death(float p, std::uint32_t) {
    return {L(W::Square, 0, 0.9f, 440 * p, 110 * p, 0.12f, 1.5f, 2000), L(W::Sine, 0, 0.95f, 220 * p, 55 * p, 0.25f, 1.2f)};
}

std::vector<Layer> ButtonClick(float p, std::uint32_t s) {
    Layer tick = L(W::Sine, 0, 0.04f, 1500 * p, 0, 0.25f, 90);
    tick.attack = 0.001f;
    Layer snap = L(W::Noise, 0, 0.015f, 0, 0, 0.15f, 200, 8000, s);
    snap.attack = 0.001f;
    snap.release = 0.005f;
    return {tick, snap};
}

std::vector<Layer> GateOpen(float p, std::uint32_t s) {
    Layer grind = L(W::Saw, 0, 1.0f, 55 * p, 45 * p, 0.15f, 1, 500);
    grind.attack = 0.1f;
    grind.release = 0.2f;
    Layer rumble = L(W::Noise, 0, 1.05f, 0, 0, 0.3f, 1.5f, 300, s);
    rumble.attack = 0.15f;
    rumble.release = 0.2f;
    return {grind, rumble, L(W::Triangle, 0.6f, 0.45f, 392 * p, 523 * p, 0.12f, 3)};
}

std::vector<Layer> BonusAppear(float p, std::uint32_t) {
    std::vector<Layer> layers = Arpeggio({1568, 2093, 2637}, 0.09f, 0.3f, p, 10);
    // Lowers the whole effect after it is built, which keeps the balance of sine and square: 0.14
    // and 0.05 become 0.112 and 0.04.
    for (Layer& l : layers) l.volume *= 0.8f;
    return layers;
}

std::vector<Layer> Whoosh(float p, std::uint32_t s) {
    Layer low = L(W::Noise, 0, 0.42f, 0, 0, 0.35f, 0, 900 * p, s);
    Layer high = L(W::Noise, 0, 0.4f, 0, 0, 0.12f, 0, 2500 * p, s + 1);
    for (Layer* l : {&low, &high}) {
        l->attack = 0.18f;
        l->release = 0.2f;
    }
    return {low, high};
}

std::vector<Layer> DailyReward(float p, std::uint32_t) {
    return Arpeggio({523.25f, 659.25f, 783.99f, 1046.5f}, 0.1f, 0.5f, p, 5);
}

// Both layers sweep up by a factor of 4 in the same time, so they stay an octave apart all the
// way.
std::vector<Layer> PowerUp(float p, std::uint32_t) {
    return {L(W::Square, 0, 0.5f, 300 * p, 1200 * p, 0.1f, 1, 3000), L(W::Sine, 0, 0.5f, 150 * p, 600 * p, 0.15f, 1)};
}

// The two sines each climb about an octave and keep a fifth between them; the later triangle note
// sits an octave above the first one's end.
std::vector<Layer> Revive(float p, std::uint32_t) {
    Layer a = L(W::Sine, 0, 0.9f, 262 * p, 523 * p, 0.18f, 1);
    a.attack = 0.2f;
    Layer b = L(W::Sine, 0, 0.9f, 392 * p, 784 * p, 0.12f, 1);
    b.attack = 0.25f;
    return {a, b, L(W::Triangle, 0.5f, 0.45f, 1047 * p, 0, 0.1f, 5)};
}

std::vector<Layer> Upgrade(float p, std::uint32_t) {
    return {L(W::Triangle, 0, 0.2f, 659 * p, 0, 0.2f, 8), L(W::Triangle, 0.12f, 0.35f, 988 * p, 0, 0.2f, 6),
            L(W::Sine, 0.12f, 0.3f, 1976 * p, 0, 0.06f, 8)};
}

std::vector<Layer> LevelUp(float p, std::uint32_t) {
    std::vector<Layer> layers = Arpeggio({523.25f, 659.25f, 783.99f}, 0.12f, 0.2f, p, 6);
    // The closing chord enters at 0.36, one spacing after the third note, and ends at 1.16, just
    // inside the clip's 1.2 seconds.
    for (float n : {1046.5f, 1318.5f, 783.99f}) layers.push_back(L(W::Triangle, 0.36f, 0.8f, n * p, 0, 0.12f, 3));
    return layers;
}

// Eight seconds at 120 beats a minute: C, A minor, F, G, a bar each; bass on
// beats one and three, the chord broken in eighths above it, a faint hat on the
// off-beats. Every note ends before the loop does, so it repeats without a seam.
std::vector<Layer> MusicLoop(float p, std::uint32_t s) {
    struct Bar {
        float bass;
        std::array<float, 4> chord;
    };
    const Bar bars[] = {{130.81f, {523.25f, 659.25f, 783.99f, 659.25f}},
                        {110.00f, {440.00f, 523.25f, 659.25f, 523.25f}},
                        {87.31f, {349.23f, 440.00f, 523.25f, 440.00f}},
                        {98.00f, {392.00f, 493.88f, 587.33f, 493.88f}}};
    constexpr float beat = 0.5f;
    std::vector<Layer> layers;
    for (int bar = 0; bar < 4; ++bar) {
        // A bar is 4 * 0.5 = 2 seconds, so the four start at 0, 2, 4 and 6 and fill the 8 seconds
        // given in the table.
        const float barStart = static_cast<float>(bar) * 4 * beat;
        for (int b : {0, 2}) layers.push_back(L(W::Triangle, barStart + static_cast<float>(b) * beat, 0.45f,
                                                bars[bar].bass * p, 0, 0.14f, 3));
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The last eighth starts at 7.75 and its note ends at 7.97, before the loop point.
            const float at = barStart + static_cast<float>(eighth) * beat / 2;
            // The four chord notes are run through twice in a bar.
            Layer note = L(W::Sine, at, 0.22f, bars[bar].chord[static_cast<std::size_t>(eighth % 4)] * p, 0, 0.06f, 6);
            note.attack = 0.01f;
            layers.push_back(note);
            // Odd eighths are the off-beats. The seed depends on the eighth and not on the bar, so
            // each bar has the same four hats.
            if (eighth % 2 == 1)
                layers.push_back(L(W::Noise, at, 0.03f, 0, 0, 0.025f, 80, 6000, s + static_cast<std::uint32_t>(eighth)));
        }
    }
    return layers;
}

// The length is set apart from the layers and must cover them, because Mix cuts what runs past it.
struct PresetEntry {
    std::string_view name;
    float length;
    std::vector<Layer> (*make)(float pitch, std::uint32_t seed);
};

// Built at the first call and shared from then on. The size has to match the rows: a spare slot
// would hold an empty name and a null function. PresetNames repeats the same number.
const std::array<PresetEntry, 21>& Table() {
    static const std::array<PresetEntry, 21> table{{
        {"footstep", 0.11f, Footstep},
        {"pick_hit", 0.22f, PickHit},
        {"chest_hit", 0.2f, ChestHit},
        {"pouch_hit", 0.16f, PouchHit},
        {"block_break", 0.5f, BlockBreak},
        {"monster_hit", 0.22f, MonsterHit},
        {"monster_growl", 0.75f, MonsterGrowl},
        {"player_hurt", 0.25f, PlayerHurt},
        {"coin_pickup", 0.3f, CoinPickup},
        {"resources_collect", 0.5f, ResourcesCollect},
        {"death", 1.0f, Death},
        {"button_click", 0.06f, ButtonClick},
        {"gate_open", 1.1f, GateOpen},
        {"bonus_appear", 0.55f, BonusAppear},
        {"whoosh", 0.45f, Whoosh},
        {"daily_reward", 0.9f, DailyReward},
        {"power_up", 0.55f, PowerUp},
        {"revive", 1.0f, Revive},
        {"upgrade", 0.5f, Upgrade},
        {"level_up", 1.2f, LevelUp},
        {"music_loop", 8.0f, MusicLoop},
    }};
    return table;
}

}  // namespace

namespace {

// Rounds to the nearest frame, so 0.11 seconds at 44100 Hz is 4851; a negative length gives an
// empty clip.
std::size_t RecipeFrames(const Recipe& recipe) {
    return static_cast<std::size_t>(std::lround(std::max(0.0f, recipe.length) * static_cast<float>(recipe.frequency)));
}

std::vector<std::int16_t> MixRecipe(const Recipe& recipe) {
    const std::size_t frames = RecipeFrames(recipe);
    std::vector<float> mix(frames, 0.0f);
    for (const Layer& layer : recipe.layers) Mix(layer, recipe.frequency, mix);
    std::vector<std::int16_t> samples(frames);
    // Layers can add up to more than full scale, so the value is clamped before it is narrowed: a
    // sum of 1.2 gives 39320 and is stored as 32767 instead of wrapping to a negative number.
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lrint(mix[i] * 32767.0f), -32768L, 32767L));
    return samples;
}

}  // namespace

AudioClipPtr Render(const Recipe& recipe) {
    return std::make_shared<AudioClip>(recipe.name, recipe.frequency, 1, MixRecipe(recipe));
}

AudioClipPtr RenderLater(Recipe recipe) {
    const std::size_t frames = RecipeFrames(recipe);
    // Name and frequency are copied out first, because the recipe is moved into the lambda in the
    // same call and the order in which arguments are evaluated is not fixed. The lambda owns the
    // recipe, so it can run later and on another thread.
    std::string name = recipe.name;
    const int frequency = recipe.frequency;
    return std::make_shared<AudioClip>(std::move(name), frequency, 1, frames,
                                       [recipe = std::move(recipe)] { return MixRecipe(recipe); });
}

AudioClipPtr Tone(std::string name, float frequency, float duration, float volume) {
    Layer l;
    l.frequency = frequency;
    l.duration = duration;
    l.volume = volume;
    return Render({std::move(name), duration, 44100, {l}});
}

AudioClipPtr NoiseBurst(std::string name, float duration, float volume, float lowPass) {
    Layer l;
    l.wave = Wave::Noise;
    l.duration = duration;
    l.volume = volume;
    l.lowPass = lowPass;
    // Ties the decay to the length, so that any burst falls by a factor of about e to the -4, to
    // some 2%, over its duration. A zero duration would divide by zero.
    l.decay = duration > 0 ? 4 / duration : 0;
    return Render({std::move(name), duration, 44100, {l}});
}

std::span<const std::string_view> PresetNames() {
    // The returned span points into this static array, so it stays valid after the call.
    static const auto names = [] {
        std::array<std::string_view, 21> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = Table()[i].name;
        return out;
    }();
    return names;
}

// Matches the name exactly and throws KeyNotFoundException, listing the known names, when there is
// none. Variation 0 is the plain effect, with a pitch factor of 1 and a seed of 1.
Recipe PresetRecipe(std::string_view name, int variation) {
    for (const PresetEntry& e : Table()) {
        if (e.name != name) continue;
        // Quarter-tone steps alternating up and down: 1 up, 2 down, 3 two up...
        const int steps = variation == 0 ? 0 : (variation % 2 ? 1 : -1) * ((std::abs(variation) + 1) / 2);
        // There are 24 quarter tones in an octave: variation 2 is one step down, a factor of
        // 0.972, and variation 3 two steps up, 1.059. Variation -1 has the pitch of 1 but another
        // seed.
        const float pitch = std::pow(2.0f, static_cast<float>(steps) / 24.0f);
        // The wide spacing keeps the seeds of neighbouring variations apart, since effects also
        // use the few numbers after their own seed. The cast comes first so that a large variation
        // wraps as unsigned instead of overflowing.
        const auto seed = 1u + static_cast<std::uint32_t>(variation) * 7919u;
        Recipe r;
        r.name = variation == 0 ? std::string(name) : std::string(name) + "_" + std::to_string(variation);
        // Pitch does not alter timing, so all variations of an effect share one length.
        r.length = e.length;
        r.layers = e.make(pitch, seed);
        return r;
    }
    std::string known;
    for (std::string_view n : PresetNames()) known += (known.empty() ? "" : ", ") + std::string(n);
    throw KeyNotFoundException("No synthesised clip named '" + std::string(name) + "'; known: " + known);
}

AudioClipPtr Preset(std::string_view name, int variation) { return Render(PresetRecipe(name, variation)); }
// The recipe is built right away, so an unknown name throws here; just the mixing is put off.
AudioClipPtr PresetLater(std::string_view name, int variation) { return RenderLater(PresetRecipe(name, variation)); }

}  // namespace Engine::ClipSynth
