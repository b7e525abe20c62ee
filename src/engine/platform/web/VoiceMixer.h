#pragma once
// The browser build's sound: the audio system's voices mixed by our own code into the
// buffers SDL's audio callback asks for (the clips are synthesised PCM, so nothing needs
// decoding: SDL2_mixer would add only size). VoiceMixer is the mixing alone, without a
// device; CallbackAudioBackend feeds it to SDL's default device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace Engine {

class VoiceMixer {
public:
    using Voice = AudioBackend::Voice;

    // frequency: frames a second of the output; channels: 1 or 2, interleaved.
    VoiceMixer(int frequency, int channels);

    // 0 for an empty clip.
    Voice Play(const AudioClipPtr& clip, float volume, bool loop);
    void Stop(Voice voice);
    void SetVolume(Voice voice, float volume);
    void SetMasterVolume(float volume);

    // Fills frames x channels samples in [-1, 1] with the voices' sum, resampling each clip
    // to the output's rate (linear); a voice that reaches its clip's end without looping ends.
    void Mix(float* out, int frames);

    int PlayingCount() const { return static_cast<int>(playing.size()); }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }

private:
    struct Playing {
        Voice voice = 0;
        AudioClipPtr clip;
        double position = 0;  // in the clip's frames
        float volume = 1;
        bool loop = false;
    };
    Playing* Find(Voice voice);

    int frequency;
    int channels;
    float master = 1;
    std::vector<Playing> playing;
    Voice serial = 0;
};

// Plays through SDL's default audio device (on the page: Web Audio, which starts only after
// the player's first touch, click or key). The mixer runs in SDL's callback; the game's
// calls lock the device against it.
class CallbackAudioBackend final : public AudioBackend {
public:
    // nullptr, with the reason in error, when there is no device.
    static std::unique_ptr<CallbackAudioBackend> Open(std::string& error);
    ~CallbackAudioBackend() override;
    CallbackAudioBackend(const CallbackAudioBackend&) = delete;
    CallbackAudioBackend& operator=(const CallbackAudioBackend&) = delete;

    const char* Name() const override { return "SDL audio callback"; }
    Voice Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void SetMasterVolume(float volume) override;

private:
    struct Lock;
    CallbackAudioBackend() = default;
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device = 0;
    VoiceMixer mixer{44100, 2};
};

}  // namespace Engine
