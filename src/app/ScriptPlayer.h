#pragma once
// Plays a window script (WindowScript.h) into the window: each frame, before the window's
// events are read, the steps due push the SDL events a player's hands would, so they take the
// path real input takes; the screenshots asked for are read back once the frame is drawn.
// When the steps run out the run ends, as if the window was closed.
#include <cstddef>
#include <string>
#include <vector>

#include "app/WindowScript.h"
#include "engine/platform/FrameLoop.h"

namespace Engine {
class Scene;
namespace Sdl {
class WindowPlatform;
}
}  // namespace Engine

namespace Gorvex::App {

class ScriptPlayer final : public Engine::FrameObserver {
public:
    ScriptPlayer(std::vector<ScriptStep> steps, Engine::Scene& scene, Engine::Sdl::WindowPlatform& window)
        : steps(std::move(steps)), scene(scene), window(window) {}

    // False when a screenshot could not be written, or the game quit before one was drawn.
    bool ShotsWritten() const { return shotsWritten; }

    void OnFrameStart(Engine::FrameLoop& loop) override;
    bool WantsPicture(const Engine::FrameLoop&) const override { return !shots.empty(); }
    void OnRendered(Engine::FrameLoop& loop) override;
    void OnRunEnd(Engine::FrameLoop& loop) override;

private:
    bool Finished() const { return next >= steps.size() && waiting == 0 && !releaseNext; }
    void Run(const ScriptStep& step);
    void Click(const ScriptStep& step);
    void PushButton(unsigned type, Engine::Vector2 at);
    void PushFinger(unsigned type, Engine::Vector2 at);
    void PushKey(const ScriptStep& step);
    void PushWindowEvent(unsigned char event);
    void LogTexts();

    std::vector<ScriptStep> steps;
    Engine::Scene& scene;
    Engine::Sdl::WindowPlatform& window;
    std::size_t next = 0;
    int waiting = 0;
    bool releaseNext = false;
    bool shotsWritten = true;
    Engine::Vector2 mouse{0, 0};
    std::vector<std::string> shots;
};

}  // namespace Gorvex::App
