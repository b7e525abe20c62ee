#pragma once
// Drives the UI the way a player's finger would, for tests and scripted runs:
// touches go through the scene's Input and whole frames, so everything on the
// way (hit testing, blocking panels, canvas groups, interactable flags) takes
// part. Paths name objects from a root object down: "Canvas/Panel/Button".
//
//   UiTestDriver ui(scene);
//   ui.Click("Canvas/Popup/UpgradeButton");
//   EXPECT_EQ(ui.TextOf("Canvas/Popup/Price"), "1.2K");
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Scene;
class SceneObject;
}

namespace Engine::UI {

class UiTestDriver {
public:
    explicit UiTestDriver(Scene& scene, double step = 1.0 / 60.0) : scene(scene), step(step) {}

    // The object at the path; throws ArgumentException when there is none or
    // it is inactive.
    SceneObject& Find(std::string_view path) const;
    // The centre of the object's rectangle on screen.
    Vector2 CenterOf(std::string_view path) const;

    // A touch down in one frame and up in the next, at the centre of the object.
    void Click(std::string_view path);
    void Tap(Vector2 screenPosition);
    // A touch down, moves in even steps (one frame each) and up at the end.
    void Drag(Vector2 from, Vector2 to, int steps = 8);
    // One frame with touch 0 in the phase at the point; Stationary and Moved
    // need a touch in progress.
    void Press(Vector2 screenPosition);
    void MoveTo(Vector2 screenPosition);
    void Release();
    // Frames without touches.
    void Step(int frames = 1);

    // Texts of the text at the path, and of everything the screen shows now.
    std::string TextOf(std::string_view path) const;
    std::vector<std::string> VisibleTexts() const;

private:
    void Frame(int phase, Vector2 position);

    Scene& scene;
    double step;
    Vector2 last{0, 0};
};

}  // namespace Engine::UI
