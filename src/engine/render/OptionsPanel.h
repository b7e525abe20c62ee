#pragma once
// A panel of named developer options drawn as an ImGui window: read-only values, numbers
// that can be edited, and actions (buttons), grouped by category in the order given.
// Call DrawOptionsPanel from the renderer's UI drawer (GlRenderer::SetUiDrawer).
#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct PanelOption {
    enum class Kind { Value, Number, Action };
    Kind kind = Kind::Value;
    std::string category;
    std::string name;
    std::function<std::string()> text;    // Value
    std::function<float()> get;           // Number
    std::function<void(float)> set;       // Number
    float step = 1;                       // Number: the +/- increment
    std::function<void()> invoke;         // Action
};

// Draws the window while *open is true; its close button clears *open.
void DrawOptionsPanel(const char* title, const std::vector<PanelOption>& options, bool* open);
// True while ImGui wants the mouse (the pointer is over the panel), so the game ignores it.
bool OptionsPanelWantsPointer();

}  // namespace Engine
