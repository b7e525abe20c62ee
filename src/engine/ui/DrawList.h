#pragma once
// What the UI shows in one frame, flattened for the renderer: images and texts
// in drawing order (back to front) in screen pixels, origin bottom left. Built
// headless by UiSystem, so tests read what the screen would show; the renderer
// draws it and never touches a scene object.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"

namespace Engine {
class SceneObject;
}

namespace Engine::UI {

struct TextLine {
    std::string text;
    Vector2 topLeft{0, 0};  // pixels; the line box is fontSize tall below it
    float width = 0;
};

struct DrawCommand {
    enum class Kind { Image, Text } kind = Kind::Image;
    Rect rect;  // pixels
    Rect clip;  // pixels; drawing outside it is cut
    Color color;  // colour x button tint, alpha x canvas groups
    const SceneObject* source = nullptr;  // for tests and debugging only

    // images
    std::string sprite;       // empty: a plain rectangle
    float pixelScale = 1;     // pixels per canvas unit here (nine-slice borders)
    bool preserveAspect = false;
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool fillClockwise = true;

    // texts
    std::vector<TextLine> lines;
    float fontSize = 0;  // pixels
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;  // pixels
};

struct DrawList {
    int width = 0, height = 0;  // the screen it was laid out for
    std::vector<DrawCommand> commands;
};

}  // namespace Engine::UI
