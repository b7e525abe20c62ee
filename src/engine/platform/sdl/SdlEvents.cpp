/*
 * Sorts one SDL event at a time into the platform's few kinds, keeping nothing between calls. An
 * event of no interest gives an empty result, so a caller draining SDL's queue has to test for one
 * before using it.
 */
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL.h>

namespace Engine::Sdl {

std::optional<PlatformEvent> TranslateEvent(const SDL_Event& e) {
    using Kind = PlatformEvent::Kind;
    switch (e.type) {
        case SDL_QUIT: return PlatformEvent{Kind::Quit, {}};
        case SDL_KEYDOWN:
            // A held key arrives as further key-down events; dropping them before the Escape test
            // keeps a held Escape from asking to quit again and again.
            if (e.key.repeat) return std::nullopt;
            if (e.key.keysym.sym == SDLK_ESCAPE) return PlatformEvent{Kind::Quit, {}};
            return PlatformEvent{Kind::Key, SDL_GetKeyName(e.key.keysym.sym)};
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return PlatformEvent{Kind::Quit, {}};
                case SDL_WINDOWEVENT_FOCUS_LOST: return PlatformEvent{Kind::Pause, {}};
                case SDL_WINDOWEVENT_FOCUS_GAINED: return PlatformEvent{Kind::Resume, {}};
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: return PlatformEvent{Kind::SurfaceChanged, {}};
                default: return std::nullopt;
            }
        // Phones send the game to the background without closing it.
        case SDL_APP_WILLENTERBACKGROUND: return PlatformEvent{Kind::Pause, {}};
        case SDL_APP_DIDENTERFOREGROUND: return PlatformEvent{Kind::Resume, {}};
        default: return std::nullopt;
    }
}

}  // namespace Engine::Sdl
