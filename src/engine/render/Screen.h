#pragma once
// The screen resolution the game asks for. On a phone the usual engines change the
// full-screen mode; a desktop window keeps its size instead, and the renderer draws the 3D
// world into an offscreen target of the asked size, scaled up to the window, with the UI at
// the window's own resolution. Header only: game code sets it, the window runner reads it,
// and headless runs just remember it.
#include <optional>
#include <vector>

#include "engine/scene/Scene.h"

namespace Engine {

class Screen final : public SceneService {
public:
    struct Resolution {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
    };

    explicit Screen(Scene& scene) : scene(scene) {}

    // The resolution the world is drawn at: the asked one, else the window's.
    int Width() const { return asked ? asked->width : scene.GetInput().screenWidth; }
    int Height() const { return asked ? asked->height : scene.GetInput().screenHeight; }

    // Asks for a resolution; relative to the window's size at the time, so resizing the
    // window later keeps the same share of it.
    void SetResolution(int width, int height, bool fullScreen) {
        const Input& input = scene.GetInput();
        scale = input.screenWidth > 0 ? static_cast<float>(width) / static_cast<float>(input.screenWidth) : 1.0f;
        if (!(scale > 0)) scale = 1.0f;
        if (scale > 1) scale = 1.0f;
        asked = Resolution{width, height, fullScreen};
        changes.push_back(*asked);
    }

    // The world's share of the window in each direction (1: full resolution).
    float RenderScale() const { return scale; }
    // Every resolution asked for, in order.
    const std::vector<Resolution>& Changes() const { return changes; }

private:
    Scene& scene;
    std::optional<Resolution> asked;
    float scale = 1.0f;
    std::vector<Resolution> changes;
};

}  // namespace Engine
