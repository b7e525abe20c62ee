/*
 * Draws a list of options as one ImGui window, grouped under category headers, and tells the game
 * when ImGui wants the mouse. Nothing is kept here between frames: values are read through the
 * options' callbacks, and edits and clicks call back during the draw.
 */
#include "engine/render/OptionsPanel.h"

#include <imgui.h>

#include <algorithm>

namespace Engine {

void DrawOptionsPanel(const char* title, const std::vector<PanelOption>& options, bool* open) {
    if (!open || !*open || !ImGui::GetCurrentContext()) return;
    ImGui::SetNextWindowPos(ImVec2(12, 60), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(470, 600), ImGuiCond_FirstUseEver);
    // Begin returns false for a collapsed window, but End must still match it.
    if (!ImGui::Begin(title, open)) {
        ImGui::End();
        return;
    }
    ImGui::PushItemWidth(150);
    // Categories in the order they first appear, each with its options in their order.
    std::vector<std::string> categories;
    for (const PanelOption& option : options)
        if (std::find(categories.begin(), categories.end(), option.category) == categories.end())
            categories.push_back(option.category);
    for (const std::string& category : categories) {
        if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const PanelOption& option = options[i];
            if (option.category != category) continue;
            // The index as ID keeps options of the same name apart.
            ImGui::PushID(static_cast<int>(i));
            switch (option.kind) {
                case PanelOption::Kind::Value:
                    ImGui::Text("%s: %s", option.name.c_str(), option.text ? option.text().c_str() : "");
                    break;
                case PanelOption::Kind::Number: {
                    // Read afresh each frame; with a step of 0.5, a Ctrl-click on +/- moves by 5.
                    float value = option.get ? option.get() : 0.0f;
                    if (ImGui::InputFloat(option.name.c_str(), &value, option.step, option.step * 10, "%.3f") &&
                        option.set)
                        option.set(value);
                    break;
                }
                case PanelOption::Kind::Action:
                    // The callback must not resize options, since the loop holds a reference into
                    // it.
                    if (ImGui::Button(option.name.c_str()) && option.invoke) option.invoke();
                    break;
            }
            ImGui::PopID();
        }
    }
    ImGui::PopItemWidth();
    ImGui::End();
}

bool OptionsPanelWantsPointer() { return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse; }

}  // namespace Engine
