/*
 * Feeds scripted steps into SDL's event queue and takes the screenshots they ask for. At the start
 * of a frame it runs steps until one has to wait or a click needs its release; after rendering it
 * saves the queued shots, and at the end of the run it reports those left over. `waiting`,
 * `releaseNext` and `shots` carry unfinished work between these calls, and the loop is stopped
 * only when no step, wait or release is left.
 */
#include "app/ScriptPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/sdl/WindowPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiTestDriver.h"

namespace Gorvex::App {

void ScriptPlayer::OnFrameStart(Engine::FrameLoop& loop) {
    if (Finished()) {
        loop.Stop();
        return;
    }
    // A click spreads over frames: the press goes out in one, the release alone in the next, and
    // later steps start in the one after that.
    if (releaseNext) {
        PushButton(SDL_MOUSEBUTTONUP, mouse);
        releaseNext = false;
        return;
    }
    // A wait of 3 set in frame 10 drops to 2 and 1 in frames 11 and 12 and to 0 in frame 13, where
    // the next steps run. A wait of 0 does not pause at all.
    if (waiting > 0) {
        --waiting;
        if (waiting > 0) return;
    }
    while (next < steps.size() && waiting == 0 && !releaseNext) Run(steps[next++]);
}

void ScriptPlayer::OnRendered(Engine::FrameLoop& loop) {
    for (const std::string& path : shots) {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        std::string error;
        // When the read fails, WritePng is not called and `error` stays empty, so the message ends
        // at the path.
        if (!loop.GetPlatform().ReadPixels(pixels, width, height) ||
            !Engine::WritePng(path, width, height, pixels, error)) {
            Engine::Log::Error("Cannot write the screenshot " + path + (error.empty() ? "" : ": " + error));
            shotsWritten = false;
            continue;
        }
        Engine::Log::Info("Wrote the screenshot " + path);
    }
    // Cleared after failures too: a shot is tried once, and the empty list makes WantsPicture
    // return false again.
    shots.clear();
}

// Shots still listed here were asked for but never reached OnRendered, so ShotsWritten has to
// report a failure.
void ScriptPlayer::OnRunEnd(Engine::FrameLoop&) {
    if (shots.empty()) return;
    Engine::Log::Error("The game quit before the script's last screenshot was drawn");
    shotsWritten = false;
}

// Mouse steps share `mouse`, the last place pressed, moved to or clicked, which is why a release
// needs no position of its own. Finger steps carry their own position and leave `mouse` alone.
void ScriptPlayer::Run(const ScriptStep& step) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::Wait: waiting = step.frames; break;
        case Kind::Press:
            mouse = step.at;
            PushButton(SDL_MOUSEBUTTONDOWN, mouse);
            break;
        case Kind::Move: {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window.Window());
            e.motion.x = static_cast<Sint32>(step.at.x);
            e.motion.y = static_cast<Sint32>(step.at.y);
            mouse = step.at;
            SDL_PushEvent(&e);
            break;
        }
        case Kind::Release: PushButton(SDL_MOUSEBUTTONUP, mouse); break;
        case Kind::FingerDown: PushFinger(SDL_FINGERDOWN, step.at); break;
        case Kind::FingerMove: PushFinger(SDL_FINGERMOTION, step.at); break;
        case Kind::FingerUp: PushFinger(SDL_FINGERUP, step.at); break;
        case Kind::Click: Click(step); break;
        case Kind::Key: PushKey(step); break;
        case Kind::Close: PushWindowEvent(SDL_WINDOWEVENT_CLOSE); break;
        case Kind::FocusLost: PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); break;
        case Kind::FocusGained: PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); break;
        case Kind::Shot:
            // Only noted here, as this frame is not drawn yet; OnRendered saves it.
            shots.push_back(step.text);
            waiting = 1;  // the steps after it see the frame drawn first
            break;
        case Kind::Texts: LogTexts(); break;
    }
}

void ScriptPlayer::Click(const ScriptStep& step) {
    Engine::UI::UiTestDriver ui(scene);
    Engine::Vector2 centre;
    try {
        // The text is looked up when the step runs, so it must be on screen by then. If the lookup
        // throws, the script goes on with no press sent and no release scheduled.
        centre = ui.CenterOf(step.text);
    } catch (const std::exception& e) {
        Engine::Log::Error("script line " + std::to_string(step.line) + ": " + e.what());
        return;
    }
    // Screen pixels (bottom-left origin) to window coordinates.
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    // On a dense display the drawable is larger than the window. With a 1280x720 window and a
    // 2560x1440 drawable, a centre of (200, 1040) becomes x = 200 * 0.5 = 100 and y = (1440 -
    // 1040) * 0.5 = 200, counted from the top.
    SDL_GetWindowSize(window.Window(), &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window.Window(), &width, &height);
    const float sx = width > 0 ? static_cast<float>(windowWidth) / static_cast<float>(width) : 1.0f;
    const float sy = height > 0 ? static_cast<float>(windowHeight) / static_cast<float>(height) : 1.0f;
    mouse = {centre.x * sx, (static_cast<float>(height) - centre.y) * sy};
    PushButton(SDL_MOUSEBUTTONDOWN, mouse);
    releaseNext = true;
}

void ScriptPlayer::PushButton(unsigned type, Engine::Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window.Window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::lround(at.x));
    e.button.y = static_cast<Sint32>(std::lround(at.y));
    SDL_PushEvent(&e);
}

void ScriptPlayer::PushFinger(unsigned type, Engine::Vector2 at) {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window.Window(), &windowWidth, &windowHeight);
    SDL_Event e{};
    e.type = type;
    // Down, move and up share these ids, so they read as one finger's gesture.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    // SDL finger positions are fractions of the window: (640, 180) in a 1280x720 window gives 0.5
    // and 0.25. The max keeps a size of 0 from being a divisor.
    e.tfinger.x = at.x / static_cast<float>(std::max(windowWidth, 1));
    e.tfinger.y = at.y / static_cast<float>(std::max(windowHeight, 1));
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(window.Window());
    SDL_PushEvent(&e);
}

void ScriptPlayer::PushKey(const ScriptStep& step) {
    const SDL_Keycode key = SDL_GetKeyFromName(step.text.c_str());
    if (key == SDLK_UNKNOWN) {
        Engine::Log::Error("script line " + std::to_string(step.line) + ": no key named " + step.text);
        return;
    }
    // Press and release are queued together, so unlike a click the key is not held into the next
    // frame.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window.Window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}

void ScriptPlayer::PushWindowEvent(unsigned char event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window.Window());
    e.window.event = event;
    SDL_PushEvent(&e);
}

void ScriptPlayer::LogTexts() {
    std::string line;
    for (const std::string& text : Engine::UI::UiTestDriver(scene).VisibleTexts())
        line += (line.empty() ? "" : " | ") + text;
    Engine::Log::Info("texts at " + std::to_string(scene.GetTime().FrameCount()) + ": " + line);
}

}  // namespace Gorvex::App
