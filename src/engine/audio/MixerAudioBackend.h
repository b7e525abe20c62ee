#pragma once
// Plays the audio system's voices on the sound device through SDL2_mixer, on a
// pool of mixer channels that grows when every channel is busy.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace Engine {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the default device (SDL's audio subsystem and the mixer); nullptr,
    // with the reason in error, when there is none.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    // Halts every channel, frees the converted clips and closes the device.
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "SDL2_mixer"; }
    Voice Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void SetMasterVolume(float volume) override;

    int DeviceFrequency() const { return frequency; }
    int DeviceChannels() const { return channels; }
    int ChannelCount() const { return static_cast<int>(voices.size()); }

private:
    MixerAudioBackend(int frequency, unsigned short format, int channels);

    // A clip converted to the device's format, kept while the clip lives.
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<unsigned char> data;
        Mix_Chunk* chunk = nullptr;
    };
    struct ChannelState {
        Voice voice = 0;
        bool loop = false;
    };

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int FreeChannel();
    int ChannelOf(Voice voice) const;

    int frequency;
    unsigned short format;
    int channels;
    std::unordered_map<const AudioClip*, Converted> converted;
    std::vector<ChannelState> voices;  // by mixer channel
    Voice serial = 0;
};

}  // namespace Engine
