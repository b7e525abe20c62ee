/*
 * Turns SDL's mouse and finger events into one touch list per frame, and the held keys into a
 * movement vector. OnEvent stores positions in window units and marks presses and releases on a
 * contact; Fill later converts each contact and asks NextPhase what to report. Events must
 * therefore be passed in before Fill, which uses up the marks and should run once a frame.
 */
#include "engine/platform/sdl/Pointer.h"

namespace Engine::Sdl {

void Pointer::OnEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger's own events carry it
            Mouse().position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            Mouse().position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            if (e.type == SDL_MOUSEBUTTONDOWN) Mouse().Press();
            else Mouse().Release();
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may create a contact; a motion or release for an unknown
            // finger is dropped.
            Contact* contact = Finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (!contact) break;
            // SDL gives finger positions as fractions of the window, so 0.5 in a window 800 wide
            // is stored as 400.
            contact->position = {e.tfinger.x * static_cast<float>(windowWidth),
                                 e.tfinger.y * static_cast<float>(windowHeight)};
            if (e.type == SDL_FINGERDOWN) contact->Press();
            else if (e.type == SDL_FINGERUP) contact->Release();
            break;
        }
        default: break;
    }
}

void Pointer::Fill(Input& input, Vector2 windowToPixels, int pixelHeight) {
    input.touches.clear();
    for (auto it = contacts.begin(); it != contacts.end();) {
        Contact& c = it->second;
        // SDL's y grows downwards and a touch's upwards: with 2 pixels per unit and a height of
        // 1440, y 100 becomes 1240.
        const Vector2 at{c.position.x * windowToPixels.x,
                         static_cast<float>(pixelHeight) - c.position.y * windowToPixels.y};
        if (auto phase = c.NextPhase(at)) input.touches.push_back({it->first, *phase, at});
        // A finger is forgotten once its touch has ended; the mouse stays, for its position.
        if (it->first != kMouseId && !c.down && !c.inProgress && !c.pressed) it = contacts.erase(it);
        else ++it;
    }
}

// A press is reported as Began even if the contact is already up again; inProgress then makes the
// next frame report Ended, so a tap shorter than a frame is not lost.
std::optional<TouchPhase> Pointer::Contact::NextPhase(Vector2 at) {
    TouchPhase phase;
    if (pressed) {
        phase = TouchPhase::Began;
        pressed = false;
        if (down) released = false;  // pressed again before the frame: still one touch
        inProgress = true;
    } else if (inProgress && (released || !down)) {
        phase = TouchPhase::Ended;
        released = false;
        inProgress = false;
    } else if (inProgress) {
        phase = at == last ? TouchPhase::Stationary : TouchPhase::Moved;
    } else {
        return std::nullopt;
    }
    last = at;
    return phase;
}

Pointer::Contact* Pointer::Finger(SDL_FingerID finger, bool begins) {
    for (auto& [id, c] : contacts)
        if (id != kMouseId && c.finger == finger) return &c;
    if (!begins) return nullptr;
    // Takes the lowest free id above the mouse's, so ids stay small and are reused once Fill has
    // erased a finished contact.
    int id = kMouseId + 1;
    while (contacts.count(id)) ++id;
    Contact& c = contacts[id];
    c.finger = finger;
    return &c;
}

Vector2 KeyAxes() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    Vector2 axes{held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                 held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)};
    float length = glm::length(axes);
    // D and W together give (1, 1) with length 1.41, scaled to about (0.71, 0.71); opposite keys
    // cancel to 0, which skips the division.
    return length > 1 ? axes / length : axes;  // a diagonal is no faster than a joystick at full tilt
}

}  // namespace Engine::Sdl
