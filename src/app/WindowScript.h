#pragma once
// A scripted run of the game window: input a player would give, and screenshots,
// one step per line. Steps run in order; a step that takes frames (wait, click)
// holds the ones after it back. Coordinates are window pixels, top-left origin.
//
//   wait N             let N frames run
//   press X Y          left mouse button down at the point
//   move X Y           the mouse to the point
//   release            left mouse button up where the mouse is
//   finger down|move|up X Y   a touch of finger 1 (SDL touch events)
//   click PATH         press and release on the centre of the UI object at the path
//                      ("Canvas/Popups/SettingsPopup/..."), one frame later
//   key NAME           a key pressed and let go (SDL key names: Escape, F11, W)
//   close              the window's close button
//   focus lost|gained  the window loses or regains the keyboard focus
//   shot FILE          write the frame rendered next as a PNG
//   texts              log the texts the UI shows now
// Blank lines and lines starting with # are skipped. When the steps run out the
// window closes as if its close button was pressed.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Gorvex::App {

struct ScriptStep {
    enum class Kind { Wait, Press, Move, Release, FingerDown, FingerMove, FingerUp, Click, Key, Close, FocusLost,
                      FocusGained, Shot, Texts };
    Kind kind = Kind::Wait;
    int frames = 0;
    Engine::Vector2 at{0, 0};
    std::string text;  // the path, key name or file
    int line = 0;
};

// The steps of the script's text, or nullopt with the first faulty line in `error`.
std::optional<std::vector<ScriptStep>> ParseWindowScript(const std::string& text, std::string& error);
std::optional<std::vector<ScriptStep>> LoadWindowScript(const std::string& path, std::string& error);

}  // namespace Gorvex::App
