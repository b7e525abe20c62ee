/*
 * Ties one button, its label and its background to a stored sound setting. The scene parts come
 * with the constructor, the settings and the save manager later through Setup.
 */
#pragma once
// The settings popup: one switch that turns the game's sound on and off and saves it.
#include <string>

#include "engine/scene/Object.h"
#include "ui/common/BasePopup.h"

namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Model {
class SettingsData;
}
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}

namespace Tessaloom::Gorvex::UI::Popups {

class SettingsPopup final : public Common::BasePopup {
public:
    struct Parts {
        Engine::UI::Button* soundsSwitchButton = nullptr;
        Engine::UI::Text* soundsSwitchText = nullptr;
        Engine::UI::Image* soundsSwitchBackground = nullptr;
        // One string for each state of the switch, for the background and for the label.
        std::string soundsSwitchOnBackground, soundsSwitchOffBackground;
        std::string soundsSwitchOnText, soundsSwitchOffText;
    };
    // Inside the parentheses the name means the parameter, not the field; moving it saves copying
    // the four strings.
    explicit SettingsPopup(Parts parts) : parts(std::move(parts)) {}

    void Awake() override;
    void Setup(Model::SettingsData& settingsData, Serialization::SaveManager& saveManager);

private:
    void SetupSoundsSwitchButton(bool isOn);
    void OnClickSoundSwitchButton();

    Parts parts;
    // Null until Setup, and not owned.
    Model::SettingsData* settingsData = nullptr;
    Serialization::SaveManager* saveManager = nullptr;
};

}  // namespace Tessaloom::Gorvex::UI::Popups
