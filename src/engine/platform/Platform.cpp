/*
 * Lends a platform's sound device to an audio system for one scope.
 */
#include "engine/platform/Platform.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace Engine {

ScopedAudioDevice::ScopedAudioDevice(Platform& platform, AudioSystem& audio) : audio(audio) {
    std::string error;
    if (auto backend = platform.OpenAudio(error)) audio.SetBackend(std::move(backend));
    else Log::Warning("No sound device (" + error + "); the game plays silently");
}

// Runs even when no device was opened; the audio system must outlive this object.
ScopedAudioDevice::~ScopedAudioDevice() { audio.SetBackend(nullptr); }

}  // namespace Engine
