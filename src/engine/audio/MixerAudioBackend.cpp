/*
 * Turns play requests into chunks sounding on mixer channels. Play takes the clip's samples in the
 * device's format from a cache, converting them on first use, then picks a channel and returns a
 * voice number that names both the channel and this one use of it. Stop and SetVolume translate
 * that number back and do nothing once the channel has passed to a later sound. The voices table
 * is indexed by channel number and has to stay as long as the mixer's own channel pool.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;  // beyond this the oldest short sound gives way
// Eight bits hold channels 0 to 255, so kMaxChannels must not go above 256.
constexpr int kChannelBits = 8;   // a voice is (serial << bits) | channel

// Maps 0..1 onto the mixer's 0..128 scale, clamping first: 0.3 gives 38.4, rounded to 38.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: ") + SDL_GetError();
        return nullptr;
    }
    // 44100 Hz stereo with a 1024-frame buffer: about 23 ms of latency.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with other settings than those requested, and clips must be converted to
    // the ones really in use.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kFirstChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(frequency, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int frequency, unsigned short format, int channels)
    : frequency(frequency), format(format), channels(channels), voices(kFirstChannels) {}

MixerAudioBackend::~MixerAudioBackend() {
    // Playing chunks read from the converted data, so all channels stop before any of it is freed.
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : converted)
        if (entry.chunk) Mix_FreeChunk(entry.chunk);
    converted.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipPtr& clip) {
    auto it = converted.find(clip.get());
    if (it != converted.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        // Another clip now lives at this address: the old conversion is stale.
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
        converted.erase(it);
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->Frequency(), format,
                          static_cast<Uint8>(channels), frequency) < 0) {
        Log::Warning("Cannot convert the clip '" + clip->Name() + "' for the sound device: " + SDL_GetError());
        return nullptr;
    }
    Converted entry;
    entry.clip = clip;
    const std::size_t bytes = clip->Samples().size() * sizeof(std::int16_t);
    // The conversion runs in place and can enlarge the data (mono to stereo doubles it), so the
    // buffer needs room for the largest intermediate size.
    entry.data.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    if (bytes > 0) std::memcpy(entry.data.data(), clip->Samples().data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = entry.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("Cannot convert the clip '" + clip->Name() + "' for the sound device: " + SDL_GetError());
        return nullptr;
    }
    entry.data.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The chunk points into this buffer without copying it, so the last resize has to come before.
    // Moving the entry into the map keeps the buffer's address.
    entry.chunk = Mix_QuickLoad_RAW(entry.data.data(), static_cast<Uint32>(entry.data.size()));
    if (!entry.chunk) {
        Log::Warning("Cannot load the clip '" + clip->Name() + "' into the mixer: " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    converted.emplace(clip.get(), std::move(entry));
    return chunk;
}

int MixerAudioBackend::FreeChannel() {
    for (std::size_t c = 0; c < voices.size(); ++c)
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    // The pool doubles from 16 to 32 to 64, and the first new channel's index is the old size.
    if (voices.size() < kMaxChannels) {
        const int next = static_cast<int>(voices.size());
        voices.resize(std::min<std::size_t>(voices.size() * 2, kMaxChannels));
        Mix_AllocateChannels(static_cast<int>(voices.size()));
        return next;
    }
    // Every channel busy: the oldest short sound gives way; loops (music) never do.
    int oldest = -1;
    // The serial sits in a voice's high bits, so the smallest voice started first. If all channels
    // loop, the result is -1 and Play returns 0.
    for (std::size_t c = 0; c < voices.size(); ++c)
        if (!voices[c].loop && (oldest < 0 || voices[c].voice < voices[static_cast<std::size_t>(oldest)].voice))
            oldest = static_cast<int>(c);
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
}

int MixerAudioBackend::ChannelOf(Voice voice) const {
    if (voice == 0) return -1;
    // Voice 773 is serial 3 on channel 5 (3 * 256 + 5); it counts only while slot 5 still holds
    // 773.
    const auto channel = static_cast<std::size_t>(voice & ((1u << kChannelBits) - 1));
    return channel < voices.size() && voices[channel].voice == voice ? static_cast<int>(channel) : -1;
}

AudioBackend::Voice MixerAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->FrameCount() == 0) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int channel = FreeChannel();
    if (channel < 0) return 0;
    // A channel keeps its volume between sounds, so it is set before each start.
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("The mixer cannot play '" + clip->Name() + "': " + Mix_GetError());
        return 0;
    }
    const Voice voice = (++serial << kChannelBits) | static_cast<Voice>(channel);
    voices[static_cast<std::size_t>(channel)] = {voice, loop};
    return voice;
}

void MixerAudioBackend::Stop(Voice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // Clearing the slot makes the stopped voice unknown to later calls.
    voices[static_cast<std::size_t>(channel)] = {};
}

void MixerAudioBackend::SetVolume(Voice voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void MixerAudioBackend::SetMasterVolume(float volume) { Mix_MasterVolume(MixerVolume(volume)); }

}  // namespace Engine
