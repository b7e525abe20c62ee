/*
 * Gives a run without a window its event queue, drained at each poll, a steady clock, and a
 * refusal when sound is asked for.
 */
#include "engine/platform/NullPlatform.h"

#include <chrono>

#include "engine/audio/Audio.h"
#include "engine/platform/TerminationSignals.h"

namespace Engine {

void NullPlatform::PollEvents(std::vector<PlatformEvent>& events) {
    if (TerminationRequested() && !quitForSignal) {
        // The signal's flag is never cleared, so without this latch each later poll would add
        // another Quit.
        quitForSignal = true;
        events.push_back(PlatformEvent{PlatformEvent::Kind::Quit, {}});
    }
    if (posted.empty()) return;
    events.insert(events.end(), std::make_move_iterator(posted.begin()), std::make_move_iterator(posted.end()));
    posted.clear();
}

double NullPlatform::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<AudioBackend> NullPlatform::OpenAudio(std::string& error) {
    error = "a headless run has no sound device";
    return nullptr;
}

}  // namespace Engine
