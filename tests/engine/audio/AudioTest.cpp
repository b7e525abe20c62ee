/*
 * Drives audio sources, the listener, clips and the clip synthesizer through a scene without
 * needing a sound card. A Stage pairs a scene on a fixed 1/60 s step with a backend that writes
 * down what it is asked; tests run frames, then compare what a source reports with what reached
 * that backend. Game time decides when a sound ends, so the backend never has to report back.
 * Later tests look at the sample data itself: accepted formats, loudness, repeatability, and clips
 * whose samples are made on demand, on a silent backend and on an audible one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::AudioClip;
using Engine::AudioClipPtr;
using Engine::AudioSource;
using Engine::AudioSystem;
using Engine::Scene;

// Used both as the scene's fixed step and as the time passed to each frame, so lengths turn into
// frame counts: 0.5 s is 30 frames.
constexpr double kStep = 1.0 / 60.0;

// Remembers what the audio system asked of it.
struct RecordingBackend final : Engine::AudioBackend {
    // Keeps the clip's name instead of the clip, so recording a call does not prolong the clip's
    // life.
    struct PlayCall {
        std::string clip;
        float volume;
        bool loop;
        Voice voice;
    };
    std::vector<PlayCall> plays;
    std::vector<Voice> stops;
    // Holds the last volume set per voice after it started; the starting volume is in the voice's
    // PlayCall.
    std::map<Voice, float> volumes;
    // Negative until the system sets it, which no volume within 0 to 1 can be mistaken for.
    float master = -1;
    // Incremented before use, so the first voice is 1, the number the loop test expects among the
    // stops.
    Voice next = 0;

    const char* Name() const override { return "recording"; }
    Voice Play(const AudioClipPtr& clip, float volume, bool loop) override {
        plays.push_back({clip->Name(), volume, loop, ++next});
        return next;
    }
    void Stop(Voice voice) override { stops.push_back(voice); }
    void SetVolume(Voice voice, float volume) override { volumes[voice] = volume; }
    void SetMasterVolume(float volume) override { master = volume; }
};

// Adding 0.5 rounds to the nearest sample count. One frame of 1/60 s at 44100 is 735 samples, and
// a product landing a hair below that would otherwise be cut to 734.
AudioClipPtr Silence(std::string name, double seconds, int rate = 44100) {
    return std::make_shared<AudioClip>(std::move(name), rate, 1,
                                       std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate + 0.5)));
}

struct Stage {
    // Must be declared before the audio reference: members are initialised in this order, and the
    // reference is fetched from the scene.
    Scene scene;
    AudioSystem& audio;
    // Not owned. The audio system holds the backend, so this pointer must not be used once a test
    // has set another one.
    RecordingBackend* backend;

    Stage() : audio(scene.Service<AudioSystem>()) {
        scene.GetTime().SetFixedStep(kStep);
        auto recording = std::make_unique<RecordingBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        backend = recording.get();
        audio.SetBackend(std::move(recording));
    }
    // Adds a new object on each call, so several sources can sound in one scene; without an
    // argument the source has no clip.
    AudioSource& Source(AudioClipPtr clip = nullptr) {
        return scene.CreateObject("speaker").AddComponent<AudioSource>(std::move(clip));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
};

// The frame in which the accumulated time reaches the clip's length already reports the source as
// stopped, so a clip of n frames is seen playing after n - 1 of them.
TEST(AudioSource, PlayingEndsInTheFrameWhoseGameTimeReachesTheClipsEnd) {
    struct Case {
        double seconds;
        int framesBefore;    // frames run before Play
        int framesPlaying;   // frames after Play that still report playing
    };
    // 0.5 s is 30 frames, hence 29 still playing; 0.25 s is 15, hence 14; a clip of a single frame
    // is over after the first one. Frames run before Play must not shift these counts.
    for (const Case& c : {Case{0.5, 0, 29}, Case{0.25, 6, 14}, Case{1.0, 3, 59}, Case{1.0 / 60, 0, 0}, Case{0.5, 1, 29}}) {
        Stage stage;
        // Odd frame counts select 48000, so both sample rates go through the same timing check.
        AudioSource& source = stage.Source(Silence("beep", c.seconds, c.framesBefore % 2 ? 48000 : 44100));
        stage.Frames(c.framesBefore);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        int playing = 0;
        // The bound ends the loop even if a source never stops; the longest clip here needs 60
        // frames.
        for (int i = 0; i < 200; ++i) {
            stage.Frames(1);
            if (!source.IsPlaying()) break;
            ++playing;
        }
        EXPECT_EQ(playing, c.framesPlaying) << c.seconds << " s after " << c.framesBefore << " frames";
        EXPECT_EQ(stage.audio.PlayingCount(), 0u) << "finished sources are let go";
        EXPECT_TRUE(stage.backend->stops.empty()) << "a sound that ran out is not cut off";
    }
}

TEST(AudioSource, LoopsPlayUntilStoppedAndPlayRestarts) {
    Stage stage;
    AudioSource& music = stage.Source(Silence("music", 0.2));
    music.SetLoop(true);
    music.Play();
    // Ten seconds, or fifty rounds of the 0.2 s clip. One recorded Play call shows that repeating
    // is left to the backend, while the playback time wraps within the clip.
    stage.Frames(600);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GE(music.PlaybackTime(), 0.0f);
    EXPECT_LT(music.PlaybackTime(), 0.2f);
    ASSERT_EQ(stage.backend->plays.size(), 1u);
    EXPECT_TRUE(stage.backend->plays[0].loop);

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(stage.backend->stops, (std::vector<Engine::AudioBackend::Voice>{1}));

    AudioSource& effect = stage.Source(Silence("hit", 0.5));
    effect.Play();
    stage.Frames(20);
    effect.Play();  // from the start again
    // The clip lasts 30 frames, so after 40 in total it can be playing only if the second Play
    // started the count anew.
    stage.Frames(20);
    EXPECT_TRUE(effect.IsPlaying()) << "40 frames after the first Play, 20 after the second";
    // The music had voice 1 and the first hit voice 2; the restart stops 2 and goes on with voice
    // 3.
    EXPECT_EQ(stage.backend->stops.back(), stage.backend->plays[1].voice) << "the first playing was stopped";
    // Thirty frames since the second Play, which is the clip's full half second.
    stage.Frames(10);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST(AudioSource, OneShotsLayerOverTheClipWithTheirOwnVolume) {
    Stage stage;
    AudioSource& source = stage.Source(Silence("theme", 2.0));
    source.SetVolume(0.8f);
    // The backend gets the product of both volumes, 0.8 * 0.5 = 0.4. The one-shot's own factor is
    // remembered, so lowering the source to 0.5 later gives 0.25.
    source.PlayOneShot(Silence("click", 0.25), 0.5f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.Clip()->Name(), "theme") << "a one-shot leaves the clip alone";
    ASSERT_EQ(stage.backend->plays.size(), 1u);
    EXPECT_FLOAT_EQ(stage.backend->plays[0].volume, 0.4f);
    source.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(stage.backend->volumes[stage.backend->plays[0].voice], 0.25f);
    // Fifteen frames are the click's 0.25 s. The theme was never started, so nothing keeps the
    // source playing.
    stage.Frames(15);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    source.PlayOneShot(Silence("click", 0.25));
    // Long enough for the click to end at frame 15, yet only a quarter of the theme.
    stage.Frames(30);
    EXPECT_TRUE(source.IsPlaying()) << "the two-second clip still plays";
    // Volumes above 1 are clamped, not refused.
    source.SetVolume(7);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
}

TEST(AudioListener, VolumeSilencesEverySourceWithoutStoppingAny) {
    Stage stage;
    AudioSource& music = stage.Source(Silence("music", 1.0));
    music.SetLoop(true);
    music.Play();
    // The listener's volume goes to the backend as the master volume; the voices themselves are
    // left running.
    stage.audio.Listener().SetVolume(0);
    EXPECT_FLOAT_EQ(stage.backend->master, 0.0f);
    stage.Frames(30);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(stage.backend->stops.empty());
    stage.audio.Listener().SetVolume(3);
    EXPECT_FLOAT_EQ(stage.audio.Listener().Volume(), 1.0f);
    EXPECT_FLOAT_EQ(stage.backend->master, 1.0f);

    // A backend set later hears the listener's volume and carries on the loop;
    // a short sound in flight finishes silently but keeps its timing.
    stage.audio.Listener().SetVolume(0.25f);
    AudioSource& effect = stage.Source(Silence("hit", 0.5));
    effect.Play();
    // The replacement is created and its pointer kept before ownership moves on. From the swap
    // onward the checks read this device and no longer the stage's backend.
    auto next = std::make_unique<RecordingBackend>();
    RecordingBackend* device = next.get();
    stage.audio.SetBackend(std::move(next));
    EXPECT_FLOAT_EQ(device->master, 0.25f);
    // Two sounds are in flight, but only the loop is handed over to the new backend.
    ASSERT_EQ(device->plays.size(), 1u);
    EXPECT_EQ(device->plays[0].clip, "music");
    EXPECT_TRUE(device->plays[0].loop);
    EXPECT_TRUE(effect.IsPlaying());
    // No frame ran between Play and the swap, so these 30 frames are the whole length of the hit.
    stage.Frames(30);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST(AudioSource, InactiveSourcesDoNotPlayAndDisablingStops) {
    Stage stage;
    AudioSource& source = stage.Source(Silence("hum", 5.0));
    source.SetPlayOnAwake(true);
    source.sceneObject().SetActive(false);
    // Collects log messages from here on, so the warnings can be counted by level and by a piece
    // of their text.
    Engine::Log::Capture log;
    // Playing on an inactive object is refused with one warning and no exception, and the request
    // is not kept for later: what starts the source below is its play-on-awake setting.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "cannot play while inactive"), 1);

    source.sceneObject().SetActive(true);
    EXPECT_TRUE(source.IsPlaying()) << "plays on awake";
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    // A single stop belongs to the disabling; the refused Play had no voice to stop.
    EXPECT_EQ(stage.backend->stops.size(), 1u);

    AudioSource& empty = stage.Source();
    // A null clip is allowed on a source; playing it logs a warning and leaves the source stopped.
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "has no clip to play"), 1);
}

// Each case breaks one rule, and the message must name that rule, so a rejection for another
// reason fails the test too.
TEST(AudioClip, RejectsFormatsTheMixerDoesNotTake) {
    struct Case {
        int rate, channels;
        std::size_t samples;
        const char* message;
    };
    // Six channels with 12 samples make two whole frames, so the channel count alone is wrong.
    // Stereo with 11 samples is five frames and one sample left over.
    for (const Case& c : {Case{22050, 1, 10, "use 44100 or 48000"}, Case{44100, 6, 12, "use 1 (mono) or 2 (stereo)"},
                          Case{48000, 2, 11, "half a frame"}}) {
        try {
            AudioClip clip("c", c.rate, c.channels, std::vector<std::int16_t>(c.samples));
            // Reached only when the constructor accepted the bad format.
            ADD_FAILURE() << c.message;
        } catch (const Engine::ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Length counts frames, not samples: 96000 samples over 2 channels are 48000 frames, one
    // second at this rate.
    const AudioClip stereo("s", 48000, 2, std::vector<std::int16_t>(96000));
    EXPECT_FLOAT_EQ(stereo.Length(), 1.0f);
}

// Largest distance from zero, or 0 for a clip without samples. Working in int matters because the
// magnitude of -32768 does not fit into 16 bits.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(AudioClipSynth, PresetsHaveTheirLengthsAreAudibleUnclippedAndRepeatable) {
    ASSERT_GE(Engine::ClipSynth::PresetNames().size(), 20u);
    for (std::string_view name : Engine::ClipSynth::PresetNames()) {
        const Engine::ClipSynth::Recipe recipe = Engine::ClipSynth::PresetRecipe(name);
        const AudioClipPtr clip = Engine::ClipSynth::Render(recipe);
        EXPECT_EQ(clip->Name(), name);
        // The expected count is rounded to the nearest frame, so a recipe length that is not a
        // whole number of frames still has one right answer.
        EXPECT_EQ(clip->FrameCount(), static_cast<std::size_t>(std::lround(recipe.length * 44100.0f))) << name;
        EXPECT_NEAR(clip->Length(), recipe.length, 1e-4) << name;
        const int peak = Peak(*clip);
        // 32767 / 20 is 1638, about five percent of full scale.
        EXPECT_GT(peak, 32767 / 20) << name << " is too quiet to hear";
        EXPECT_LT(peak, 32767) << name << " clips";
        // Rendering the recipe a second time must give identical samples, so any noise in it has
        // to come from a repeatable source.
        EXPECT_EQ(clip->Samples(), Engine::ClipSynth::Render(recipe)->Samples()) << name << " is not repeatable";

        const AudioClipPtr variation = Engine::ClipSynth::Preset(name, 1);
        EXPECT_EQ(variation->Name(), std::string(name) + "_1");
        EXPECT_NE(variation->Samples(), clip->Samples()) << name << ": a variation sounds different";
    }
    // Variations must differ from one another as well as from the plain preset.
    EXPECT_NE(Engine::ClipSynth::Preset("footstep", 2)->Samples(), Engine::ClipSynth::Preset("footstep", 1)->Samples());
}

TEST(AudioClipSynth, MusicLoopsWithoutASeamAndHelpersHaveTheirLength) {
    const AudioClipPtr music = Engine::ClipSynth::Preset("music_loop");
    EXPECT_FLOAT_EQ(music->Length(), 8.0f) << "sixteen beats at 120 a minute";
    const auto& s = music->Samples();
    // 32767 / 50 is 655, two percent of full scale, the largest step tolerated at the loop point.
    const int edge = 32767 / 50;
    // Notes rise from silence at the start and have died away at the end, so
    // the jump from the last sample back to the first is inaudible.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_LT(std::abs(static_cast<int>(s[i])), edge) << "start, sample " << i;
    // Walks backwards from the last sample, which is i = 0.
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_LT(std::abs(static_cast<int>(s[s.size() - 1 - i])), edge) << "end, sample " << i;
    // Frame counts follow from length times 44100: 0.3 s gives 13230 and 0.1 s gives 4410.
    EXPECT_EQ(Engine::ClipSynth::Tone("a", 440, 0.3f)->FrameCount(), 13230u);
    EXPECT_EQ(Engine::ClipSynth::NoiseBurst("n", 0.1f, 0.3f, 800)->FrameCount(), 4410u);
    // The error lists the known presets, and this pins the first two names and their order.
    try {
        Engine::ClipSynth::Preset("trumpet");
        ADD_FAILURE() << "an unknown preset was made";
    } catch (const Engine::KeyNotFoundException& e) {
        EXPECT_NE(std::string(e.what()).find("known: footstep, pick_hit"), std::string::npos) << e.what();
    }
}

// Clips whose samples are made on demand: a silent run never makes them, a device gets
// them made ahead on other threads.
TEST(AudioClipLater, KeepsItsLengthAndTimingOnASilentBackendWithoutMakingSamples) {
    const Engine::ClipSynth::Recipe recipe = Engine::ClipSynth::PresetRecipe("block_break");
    const AudioClipPtr now = Engine::ClipSynth::Render(recipe), later = Engine::ClipSynth::PresetLater("block_break");
    EXPECT_EQ(later->Name(), now->Name());
    EXPECT_EQ(later->FrameCount(), now->FrameCount());
    // Reading the name and frame count above must not have made the samples.
    EXPECT_FALSE(later->SamplesMade());

    Scene scene;
    scene.GetTime().SetFixedStep(kStep);
    // No backend is set on this scene, so the clip stays registered for preparation without being
    // made.
    scene.Service<AudioSystem>().PrepareWhenAudible({later});
    auto& source = scene.CreateObject("speaker").AddComponent<AudioSource>(later);
    source.Play();
    // Frames needed to cover the length, rounded up. The small subtraction stops rounding noise
    // from adding a frame: 15.0000001 still becomes 15, while 15.2 becomes 16.
    const int framesLong = static_cast<int>(std::ceil(later->Duration() / kStep - 1e-6));
    for (int i = 1; i < framesLong; ++i) {
        scene.Frame(kStep);
        ASSERT_TRUE(source.IsPlaying()) << "frame " << i;
    }
    scene.Frame(kStep);
    EXPECT_FALSE(source.IsPlaying()) << "ended with its length, frame " << framesLong;
    EXPECT_FALSE(later->SamplesMade()) << "nobody heard it";

    // Asking for the samples makes them at that moment, identical to those of the clip rendered at
    // once.
    EXPECT_EQ(later->Samples(), now->Samples());
    EXPECT_TRUE(later->SamplesMade());
}

TEST(AudioClipLater, AnAudibleBackendHasThemMadeAheadOnOtherThreads) {
    // The counter is atomic because the maker may run on another thread. The thread id is a plain
    // field, so it is read only after Samples() has returned for that clip.
    struct Made {
        std::atomic<int> calls{0};
        std::thread::id on;
    };
    // The maker keeps a reference to its Made record, so the record has to outlive the clip; that
    // is why both records are declared before the clips.
    auto clipMaking = [](Made& made) {
        return std::make_shared<AudioClip>("tone", 44100, 1, 441, [&made] {
            made.on = std::this_thread::get_id();
            ++made.calls;
            return std::vector<std::int16_t>(441, 7);
        });
    };
    Made before, after;
    const AudioClipPtr early = clipMaking(before), late = clipMaking(after);
    Scene scene;
    AudioSystem& audio = scene.Service<AudioSystem>();
    // Registered before any device exists: the clip waits and is made once an audible backend is
    // set. The second clip takes the other path, registered when the device is already there.
    audio.PrepareWhenAudible({early});
    scene.Frame(kStep);
    EXPECT_EQ(before.calls, 0) << "made for a silent backend";

    audio.SetBackend(std::make_unique<RecordingBackend>());
    audio.PrepareWhenAudible({late});
    EXPECT_EQ(early->Samples(), std::vector<std::int16_t>(441, 7));
    EXPECT_EQ(late->Samples(), std::vector<std::int16_t>(441, 7));
    for (const Made* made : {&before, &after}) {
        // One call per clip shows that preparing ahead and then asking for the samples do not both
        // run the maker.
        EXPECT_EQ(made->calls, 1);
        EXPECT_NE(made->on, std::this_thread::get_id()) << "made on the game's thread";
    }
    // The same address twice means the stored samples are handed out, not a fresh copy.
    EXPECT_EQ(early->Samples().data(), early->Samples().data()) << "made once";
}

TEST(AudioClipLater, SamplesOfAnotherLengthThanPromisedAreRefused) {
    // 100 stereo frames promise 200 samples but the maker returns 150. Construction succeeds,
    // because the mismatch can be noticed only when the samples are made.
    const AudioClip clip("short", 44100, 2, 100, [] { return std::vector<std::int16_t>(150); });
    try {
        clip.Samples();
        ADD_FAILURE() << "the wrong samples were taken";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Audio clip 'short': made 150 samples where its length asks for 200");
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
