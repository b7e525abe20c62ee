#pragma once
// SDL's window, key and application events as the platform's: Escape, the close button and
// the last window gone quit; losing the focus or a phone sending the game to the background
// pauses, getting it back resumes; a resize or an expose asks for the picture again; other
// keys are reported by name, once per press (not their repeats).
#include <optional>

#include "engine/platform/Platform.h"

union SDL_Event;

namespace Engine::Sdl {

std::optional<PlatformEvent> TranslateEvent(const SDL_Event& e);

}  // namespace Engine::Sdl
