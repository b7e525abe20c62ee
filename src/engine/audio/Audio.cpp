/*
 * Tracks which sounds are playing by game time and leaves making them heard to an exchangeable
 * backend. A source gets its AudioSystem when enabled; Play and PlayOneShot record a Playback with
 * start, end and backend voice, and enter the source in the system's tracked list. AfterMovement
 * drops what the clock says has ended and takes idle sources off the list, without asking the
 * backend. Clips given a maker produce their samples on first demand, or ahead of it on another
 * thread, with a mutex guarding the handover.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

// ---------------------------------------------------------------- clip

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : name(std::move(name)), frequency(frequency), channels(channels), frames(0), samples(std::move(samples)) {
    // Has to come before the remainder below, which would divide by zero for a clip of 0 channels.
    Check();
    if (this->samples.size() % static_cast<std::size_t>(channels) != 0)
        throw ArgumentException("Audio clip '" + this->name +
                                "': the stereo samples end in half a frame; interleave left and right in pairs");
    frames = this->samples.size() / static_cast<std::size_t>(channels);
}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::size_t frameCount, Maker make)
    : name(std::move(name)), frequency(frequency), channels(channels), frames(frameCount), make(std::move(make)) {
    Check();
    if (!this->make) throw ArgumentException("Audio clip '" + this->name + "': nothing to make its samples with");
    // The flag starts as true for clips that come with their samples; clearing it sends Samples()
    // to the maker.
    made.store(false, std::memory_order_release);
}

// A thread still making samples is waited for: it only reads what it was given.
AudioClip::~AudioClip() {
    if (prepared.valid()) prepared.wait();
}

void AudioClip::Check() const {
    const std::string where = "Audio clip '" + name + "': ";
    if (frequency != 44100 && frequency != 48000)
        throw ArgumentException(where + "sample rate " + std::to_string(frequency) + " Hz; use 44100 or 48000");
    if (channels != 1 && channels != 2)
        throw ArgumentException(where + std::to_string(channels) + " channels; use 1 (mono) or 2 (stereo)");
}

// Double-checked: the acquire load pairs with the release store at the end, so a thread that sees
// true also sees the filled vector. Threads that see false queue on the mutex and test again, so
// the samples are not made twice.
const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (made.load(std::memory_order_acquire)) return samples;
    std::lock_guard lock(making);
    if (made.load(std::memory_order_relaxed)) return samples;
    // Takes the result of Prepare's thread, waiting if needed, and rethrows what the maker threw
    // there. After a failure made stays false and the maker is kept, so the next call tries again.
    std::vector<std::int16_t> result = prepared.valid() ? prepared.get() : make();
    if (result.size() != frames * static_cast<std::size_t>(channels))
        throw ArgumentException("Audio clip '" + name + "': made " + std::to_string(result.size()) +
                                " samples where its length asks for " +
                                std::to_string(frames * static_cast<std::size_t>(channels)));
    samples = std::move(result);
    // Frees whatever the maker holds, such as a captured recipe.
    make = nullptr;
    made.store(true, std::memory_order_release);
    return samples;
}

void AudioClip::Prepare() const {
#if defined(GORVEX_NO_THREADS) && GORVEX_NO_THREADS
    // No thread to make it on (the browser build, where std::async would wait for ever):
    // Samples() makes it when it is first played.
    return;
#endif
    if (made.load(std::memory_order_acquire)) return;
    std::lock_guard lock(making);
    // A valid future means a thread has already been started for this clip.
    if (made.load(std::memory_order_relaxed) || prepared.valid()) return;
    prepared = std::async(std::launch::async, make);
}

// ---------------------------------------------------------------- listener

void AudioListener::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    system.Backend().SetMasterVolume(volume);
}

// ---------------------------------------------------------------- source

double AudioSource::Now() const { return scene().GetTime().TimeSinceStart(); }

void AudioSource::SetLoop(bool value) {
    // Takes effect at the next Play(): a backend cannot turn a voice into a loop midway.
    loop = value;
}

// Scales each one-shot by its own factor: a volume of 0.5 and a scale of 0.8 give 0.4. While
// inactive the value is just stored, and the next Play() uses it.
void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    if (!system) return;
    AudioBackend& backend = system->Backend();
    if (hasMain) backend.SetVolume(main.voice, volume);
    for (const Playback& shot : shots) backend.SetVolume(shot.voice, volume * shot.volumeScale);
}

void AudioSource::Play() {
    if (!system) {
        Log::Warning("AudioSource on '" + sceneObject().Name() + "' cannot play while inactive; activate it first");
        return;
    }
    if (!clip) {
        Log::Warning("AudioSource on '" + sceneObject().Name() + "' has no clip to play; set one with SetClip()");
        return;
    }
    AudioBackend& backend = system->Backend();
    // The old voice must be stopped before main is overwritten, since its handle is kept nowhere
    // else. One-shots play on.
    if (hasMain) backend.Stop(main.voice);
    const double now = Now();
    // The playback holds its own clip pointer and loop flag, so SetClip() and SetLoop() leave a
    // running sound alone.
    main = {clip, now, now + clip->Duration(), loop, 1, backend.Play(clip, volume, loop)};
    hasMain = true;
    system->Track(*this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!system) {
        Log::Warning("AudioSource on '" + sceneObject().Name() + "' cannot play while inactive; activate it first");
        return;
    }
    if (!oneShot) {
        Log::Warning("AudioSource on '" + sceneObject().Name() + "': PlayOneShot() was given no clip");
        return;
    }
    // A negative scale counts as 0: the sound is silent but still lasts its full length.
    const float scale = std::max(0.0f, volumeScale);
    const double now = Now();
    shots.push_back({oneShot, now, now + oneShot->Duration(), false, scale,
                     system->Backend().Play(oneShot, volume * scale, false)});
    system->Track(*this);
}

void AudioSource::Stop() {
    if (system) {
        AudioBackend& backend = system->Backend();
        if (hasMain) backend.Stop(main.voice);
        for (const Playback& shot : shots) backend.Stop(shot.voice);
        // Leaves the list now rather than at the next AfterMovement, so PlayingCount() is right at
        // once.
        system->Untrack(*this);
    }
    hasMain = false;
    main = {};
    shots.clear();
}

// Asks the clock as well as the records, because a sound that has ended stays recorded until the
// next Prune.
bool AudioSource::IsPlaying() const {
    if (!system) return false;
    const double now = Now();
    if (hasMain && main.Lasts(now)) return true;
    return std::any_of(shots.begin(), shots.end(), [now](const Playback& p) { return p.Lasts(now); });
}

float AudioSource::PlaybackTime() const {
    if (!system || !hasMain) return 0;
    const double now = Now();
    if (!main.Lasts(now)) return 0;
    double t = now - main.start;
    const double duration = main.clip->Duration();
    if (main.loop && duration > 0) {
        // Five seconds into a looping clip of two seconds gives 1. The test below turns a
        // remainder such as 1.9999999 into 0.
        t = std::fmod(t, duration);
        if (duration - t < 1e-6) t = 0;  // a whole number of loops, give or take the frame sums' rounding
    }
    return static_cast<float>(t);
}

// Resetting main also lets go of its clip. The result tells AfterMovement whether the source stays
// tracked.
bool AudioSource::Prune(double now) {
    std::erase_if(shots, [now](const Playback& p) { return !p.Lasts(now); });
    if (hasMain && !main.Lasts(now)) {
        hasMain = false;
        main = {};
    }
    return hasMain || !shots.empty();
}

void AudioSource::OnEnable() {
    // Set before Play(), which refuses to start without a system.
    system = &scene().Service<AudioSystem>();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stop() needs the system to reach the backend, so the pointer is cleared afterwards.
    Stop();
    system = nullptr;
}

// ---------------------------------------------------------------- system

AudioSystem::AudioSystem(Scene& scene) : scene(scene), backend(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : tracked) {
        s->tracked = false;
        s->system = nullptr;
    }
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> value) {
    backend.reset();  // a device backend lets go of the device before another takes it
    backend = value ? std::move(value) : std::make_unique<SilentAudioBackend>();
    // A new backend does not know the listener's volume yet.
    backend->SetMasterVolume(listener.volume);
    if (backend->Audible()) {
        // The list holds weak pointers, so waiting here does not keep a clip alive; those already
        // gone are skipped.
        for (const auto& weak : toPrepare)
            if (AudioClipPtr clip = weak.lock()) clip->Prepare();
        toPrepare.clear();
    }
    const double now = scene.GetTime().TimeSinceStart();
    // Old handles mean nothing to the new backend and could match one of its own voices, so each
    // is replaced or set to 0. A loop is played anew without an offset, while its recorded start
    // time stays.
    for (AudioSource* s : tracked) {
        if (s->hasMain)
            s->main.voice = s->main.loop && s->main.Lasts(now) ? backend->Play(s->main.clip, s->volume, true) : 0;
        for (AudioSource::Playback& shot : s->shots) shot.voice = 0;
    }
}

void AudioSystem::PrepareWhenAudible(const std::vector<AudioClipPtr>& clips) {
    for (const AudioClipPtr& clip : clips) {
        if (!clip || clip->SamplesMade()) continue;
        if (backend->Audible()) clip->Prepare();
        else toPrepare.push_back(clip);
    }
}

void AudioSystem::Track(AudioSource& source) {
    // The flag keeps a source in the list once, however many sounds it starts.
    if (source.tracked) return;
    source.tracked = true;
    tracked.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    if (!source.tracked) return;
    source.tracked = false;
    std::erase(tracked, &source);
}

void AudioSystem::AfterMovement() {
    const double now = scene.GetTime().TimeSinceStart();
    // The predicate also prunes the source and clears its flag. Flag and list must agree: a source
    // dropped with the flag still set would be turned away by Track and no longer pruned.
    std::erase_if(tracked, [now](AudioSource* s) {
        if (s->Prune(now)) return false;
        s->tracked = false;
        return true;
    });
}

}  // namespace Engine
