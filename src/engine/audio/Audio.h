#pragma once
// Sound: clips of 16-bit PCM, sources that play them, the listener's global
// volume, and a backend that makes them heard. Whether a source is playing
// follows the clip's length in game time, whatever the backend does, so the
// silent backend (the default, and the one tests use) behaves like a device.
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Engine {

class AudioClip {
public:
    using Maker = std::function<std::vector<std::int16_t>()>;

    // Interleaved samples; throws ArgumentException for a rate other than 44100
    // or 48000 Hz, a channel count other than 1 or 2, or a partial frame.
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);
    // Samples made only when something needs them (a device playing the clip), by
    // `make`, which must give frameCount frames; the clip's length is known before.
    // Nothing ever heard costs nothing: a silent run makes none.
    AudioClip(std::string name, int frequency, int channels, std::size_t frameCount, Maker make);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Makes them first if they are not made yet (or waits for Prepare's thread).
    // Throws ArgumentException when the maker gave a different number of frames.
    const std::vector<std::int16_t>& Samples() const;
    bool SamplesMade() const { return made.load(std::memory_order_acquire); }
    // Starts making the samples on another thread, so that the first Play() does not.
    void Prepare() const;
    std::size_t FrameCount() const { return frames; }
    // Seconds.
    double Duration() const { return static_cast<double>(FrameCount()) / frequency; }
    float Length() const { return static_cast<float>(Duration()); }

private:
    void Check() const;

    std::string name;
    int frequency;
    int channels;
    std::size_t frames;
    mutable std::vector<std::int16_t> samples;
    mutable std::atomic<bool> made{true};
    mutable std::mutex making;
    mutable Maker make;
    mutable std::future<std::vector<std::int16_t>> prepared;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Makes sounds heard. Voices are the backend's handles of what it plays; a
// stale or zero voice is ignored. Volumes are 0..1.
class AudioBackend {
public:
    using Voice = std::uint64_t;

    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Whether what it plays is heard: clips made on demand are made ahead for it.
    virtual bool Audible() const { return true; }
    // 0 when it cannot play the clip (the source still keeps its timing).
    virtual Voice Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    // The listener's volume, over every voice.
    virtual void SetMasterVolume(float volume) = 0;
};

// Plays nothing; hands out voices so callers cannot tell.
class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    bool Audible() const override { return false; }
    Voice Play(const AudioClipPtr&, float, bool) override { return ++lastVoice; }
    void Stop(Voice) override {}
    void SetVolume(Voice, float) override {}
    void SetMasterVolume(float) override {}

private:
    Voice lastVoice = 0;
};

class AudioSystem;

// The scene's ear: one volume over every source (0 silences all of them at
// once without stopping any).
class AudioListener {
public:
    float Volume() const { return volume; }
    void SetVolume(float value);

private:
    friend class AudioSystem;
    explicit AudioListener(AudioSystem& system) : system(system) {}
    AudioSystem& system;
    float volume = 1;
};

// Plays a clip: Play() the source's own clip (restarting it), PlayOneShot() any
// clip on top without touching it. IsPlaying() holds from Play() until the clip's
// length has passed in game time (for ever when looping), or while a one-shot
// lasts. Disabling stops everything.
class AudioSource final : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip) : clip(std::move(clip)) {}

    const AudioClipPtr& Clip() const { return clip; }
    // A new clip takes effect at the next Play().
    void SetClip(AudioClipPtr value) { clip = std::move(value); }
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);  // clamped to 0..1
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }

    void Play();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip Play() started (wrapped when looping); 0 when stopped.
    float PlaybackTime() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    struct Playback {
        AudioClipPtr clip;
        double start = 0;
        double end = 0;
        bool loop = false;
        float volumeScale = 1;
        AudioBackend::Voice voice = 0;
        // A sound ends in the frame whose game time reaches its end (within
        // rounding of the frame sums), like a wait of the same length.
        bool Lasts(double now) const { return loop || now < end - 1e-6; }
    };

    double Now() const;
    // Forgets what has ended; true while anything still plays.
    bool Prune(double now);

    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;
    bool hasMain = false;
    Playback main;
    std::vector<Playback> shots;
    AudioSystem* system = nullptr;
    bool tracked = false;
};

// The scene's audio service: owns the backend (silent unless one is set) and
// the listener, and forgets finished playbacks once a frame.
class AudioSystem final : public SceneService {
public:
    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;

    AudioListener& Listener() { return listener; }
    const AudioListener& Listener() const { return listener; }

    AudioBackend& Backend() { return *backend; }
    // nullptr goes back to the silent backend. Looping sounds carry over to the
    // new backend; short ones in flight finish silently.
    void SetBackend(std::unique_ptr<AudioBackend> value);

    // Sources with something playing.
    std::size_t PlayingCount() const { return tracked.size(); }

    // Clips that will be played: their samples are made ahead, side by side on other
    // threads, as soon as an audible backend is set (at once if it is already).
    void PrepareWhenAudible(const std::vector<AudioClipPtr>& clips);

    void AfterMovement() override;

private:
    friend class AudioSource;
    friend class AudioListener;
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

    Scene& scene;
    AudioListener listener{*this};
    std::unique_ptr<AudioBackend> backend;
    std::vector<AudioSource*> tracked;
    std::vector<std::weak_ptr<const AudioClip>> toPrepare;
};

}  // namespace Engine
