#pragma once
// The window's pointer as the phone's touches: the left mouse button as touch 0 and each
// finger on a touch screen as the next free touch id. Phases follow the phone's: Began on the
// frame of the press (even if it was let go within the same frame), Moved or Stationary while
// held, Ended on the frame after the release.
#include <SDL.h>

#include <map>
#include <optional>

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

namespace Engine::Sdl {

class Pointer {
public:
    // Window coordinates (top-left origin); fingers come normalised to the window.
    void OnEvent(const SDL_Event& e, int windowWidth, int windowHeight);
    // windowToPixels maps window coordinates (top-left origin) to pixels.
    void Fill(Input& input, Vector2 windowToPixels, int pixelHeight);

private:
    static constexpr int kMouseId = 0;

    struct Contact {
        Vector2 position{0, 0};
        Vector2 last{0, 0};
        bool down = false, pressed = false, released = false, inProgress = false;
        SDL_FingerID finger = 0;

        void Press() { down = pressed = true; }
        void Release() {
            down = false;
            released = true;
        }
        std::optional<TouchPhase> NextPhase(Vector2 at);
    };

    Contact& Mouse() { return contacts[kMouseId]; }
    // The contact of the finger; a new one only when it goes down.
    Contact* Finger(SDL_FingerID finger, bool begins);

    std::map<int, Contact> contacts;
};

// WASD or the arrows, by key position so other keyboard layouts work too.
Vector2 KeyAxes();

}  // namespace Engine::Sdl
