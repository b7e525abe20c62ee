/*
 * Adds the playing clips together as float samples and feeds the sum to an SDL audio device. Each
 * voice keeps a fractional place in its clip; SDL's callback asks Mix for a block, which moves the
 * voices on and drops those that ended. The game's calls and the callback share one mixer, so the
 * game's side goes through the device's lock. Open sets the mixer up only after the device has
 * told its real rate and channels.
 */
#include "engine/platform/web/VoiceMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

// Mix divides by the frequency and Fill by the channels, so neither may be zero.
VoiceMixer::VoiceMixer(int frequency, int channels)
    : frequency(std::max(frequency, 1)), channels(std::clamp(channels, 1, 2)) {}

VoiceMixer::Voice VoiceMixer::Play(const AudioClipPtr& clip, float volume, bool loop) {
    // An empty clip gets no voice, which keeps Mix from wrapping a position by a length of zero.
    if (!clip || clip->FrameCount() == 0) return 0;
    playing.push_back({++serial, clip, 0.0, std::clamp(volume, 0.0f, 1.0f), loop});
    return serial;
}

// A voice that has ended is no longer listed and gives null, so a late SetVolume does nothing. Use
// the pointer at once: adding or dropping voices may move the entries.
VoiceMixer::Playing* VoiceMixer::Find(Voice voice) {
    for (Playing& p : playing)
        if (p.voice == voice) return &p;
    return nullptr;
}

void VoiceMixer::Stop(Voice voice) {
    std::erase_if(playing, [voice](const Playing& p) { return p.voice == voice; });
}

void VoiceMixer::SetVolume(Voice voice, float volume) {
    if (Playing* p = Find(voice)) p->volume = std::clamp(volume, 0.0f, 1.0f);
}

void VoiceMixer::SetMasterVolume(float volume) { master = std::clamp(volume, 0.0f, 1.0f); }

void VoiceMixer::Mix(float* out, int frames) {
    const std::size_t count = static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(channels);
    std::fill(out, out + count, 0.0f);
    for (Playing& p : playing) {
        const AudioClip& clip = *p.clip;
        const std::vector<std::int16_t>& samples = clip.Samples();
        const auto clipFrames = static_cast<double>(clip.FrameCount());
        const int clipChannels = clip.Channels();
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device moves on by 0.5 each
        // time.
        const double step = static_cast<double>(clip.Frequency()) / frequency;
        // Brings 16-bit samples to the float range, -32768 becoming -1 at full volume.
        const float gain = p.volume * master / 32768.0f;
        // The sample of a channel at a frame of the clip; a mono clip feeds both sides.
        auto at = [&](std::size_t frame, int channel) {
            // Samples lie frame by frame: channel 1 of frame 3 in a stereo clip is at index 7.
            return static_cast<float>(samples[frame * static_cast<std::size_t>(clipChannels) +
                                              static_cast<std::size_t>(std::min(channel, clipChannels - 1))]);
        };
        for (int f = 0; f < frames; ++f) {
            if (p.position >= clipFrames) {
                if (!p.loop) break;
                // Keeps the overshoot so the loop stays in time: position 1000.4 in a clip of 1000
                // frames goes on at 0.4.
                p.position = std::fmod(p.position, clipFrames);
            }
            const auto first = static_cast<std::size_t>(p.position);
            const double fraction = p.position - static_cast<double>(first);
            std::size_t next = first + 1;
            // The last frame has no successor: a loop blends into its first frame, while a single
            // play holds the last sample.
            if (next >= clip.FrameCount()) next = p.loop ? 0 : first;
            for (int c = 0; c < channels; ++c) {
                const float a = at(first, c), b = at(next, c);
                // Between samples 1000 and 2000 at fraction 0.25 this gives 1250, before the gain.
                out[static_cast<std::size_t>(f * channels + c)] += (a + (b - a) * static_cast<float>(fraction)) * gain;
            }
            p.position += step;
        }
    }
    std::erase_if(playing, [](const Playing& p) { return !p.loop && p.position >= static_cast<double>(p.clip->FrameCount()); });
    // Limited only after all voices are added, so opposite peaks can cancel first; two at 0.8 make
    // 1.6 and come out as 1.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::unique_ptr<CallbackAudioBackend> CallbackAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: ") + SDL_GetError();
        return nullptr;
    }
    // The callback's target exists before the device: SDL may call it as soon as it is unpaused.
    std::unique_ptr<CallbackAudioBackend> backend(new CallbackAudioBackend());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms
    want.callback = &CallbackAudioBackend::Fill;
    want.userdata = backend.get();
    backend->device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (backend->device == 0) {
        error = std::string("audio device: ") + SDL_GetError();
        // The destructor does nothing without a device, so the subsystem is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (have.format != AUDIO_F32SYS || have.channels < 1 || have.channels > 2) {
        error = "the audio device offers no float mono or stereo output";
        return nullptr;  // the destructor closes the device
    }
    // The device opens paused, so the mixer can be replaced without the lock; this has to come
    // before the unpausing below.
    backend->mixer = VoiceMixer(have.freq, have.channels);
    SDL_PauseAudioDevice(backend->device, 0);
    return backend;
}

CallbackAudioBackend::~CallbackAudioBackend() {
    if (device == 0) return;
    // Closing the device ends the callbacks while the mixer they use still exists, as members are
    // destroyed after this body.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CallbackAudioBackend::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto& backend = *static_cast<CallbackAudioBackend*>(self);
    // SDL counts bytes: 8192 are 2048 floats, or 1024 stereo frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / backend.mixer.Channels();
    backend.mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

// The device's lock keeps the callback out while the game changes the voices.
struct CallbackAudioBackend::Lock {
    explicit Lock(std::uint32_t device) : device(device) { SDL_LockAudioDevice(device); }
    ~Lock() { SDL_UnlockAudioDevice(device); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    std::uint32_t device;
};

AudioBackend::Voice CallbackAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    Lock lock(device);
    return mixer.Play(clip, volume, loop);
}

void CallbackAudioBackend::Stop(Voice voice) {
    Lock lock(device);
    mixer.Stop(voice);
}

void CallbackAudioBackend::SetVolume(Voice voice, float volume) {
    Lock lock(device);
    mixer.SetVolume(voice, volume);
}

void CallbackAudioBackend::SetMasterVolume(float volume) {
    Lock lock(device);
    mixer.SetMasterVolume(volume);
}

}  // namespace Engine
