#pragma once
// Builds the game's interface into a scene: the canvas, the screen controller with its
// screen and popup templates, in the toolkit's look (rounded panels, outlined text, vector
// icons). The values worth tuning come from data (ui/interface.json).
#include <string>

#include "engine/Math.h"

namespace Engine {
class Scene;
class SceneObject;
}

namespace Engine::UI {
class Text;
}
namespace Tessaloom::Gorvex::Meta {
class IBuildingPopups;
}

namespace Tessaloom::Gorvex::UI {

namespace Common {
class ScreenController;
}

struct InterfaceLayout {
    // The tutorial step from which the full HUD shows, and the pause before it does.
    int initializedAfterTutorialStep = 0;
    float delayBeforeInitializedButtons = 0.5f;
    float margin = 24;
    float popupOpenSeconds = 0.25f;
    float popupCloseSeconds = 0.2f;
    // Bounce of a counter that grows.
    float punchScale = 0.3f;
    float punchTime = 0.3f;
    std::string soundsSwitchOnText = "Sound: ON";
    std::string soundsSwitchOffText = "Sound: OFF";
    std::string settingsTitle = "Settings";
    std::string gatesTitle = "Open the gates";
    std::string gatesOpenText = "Open";
    std::string notEnoughTitle = "Not enough gems";
    std::string notEnoughBuyText = "Buy";

    // Fields missing from the file keep their defaults; a bad file leaves `error` set.
    static InterfaceLayout Load(const std::string& path, std::string& error);
};

inline constexpr const char* kGameScreenTemplate = "UI/GameScreen";
inline constexpr const char* kSettingsPopupTemplate = "UI/SettingsPopup";
inline constexpr const char* kSpecViewTemplate = "UI/SpecView";
inline constexpr const char* kBuildingPopupTemplate = "UI/BaseBuildingPopup";
inline constexpr const char* kBuildingPurchaseDialogTemplate = "UI/BuildingPurchaseDialogPopup";
inline constexpr const char* kBuildingPurchaseIconDialogTemplate = "UI/BuildingPurchaseIconDialogPopup";
inline constexpr const char* kOpenGatesDialogTemplate = "UI/OpenGatesPurchaseDialogPopup";
inline constexpr const char* kNotEnoughPopupTemplate = "UI/NotEnoughPopup";
inline constexpr const char* kBlockUIPopupTemplate = "UI/BlockUIPopup";

// The HUD's panels: the screenshot test looks for this colour in the stock strip's place
// (canvas units of the 1280 x 720 reference screen, from the top-left corner).
inline constexpr Engine::Color kHudPanelColor{0.28f, 0.18f, 0.55f, 0.92f};
inline constexpr Engine::Vector2 kHudStockStripOffset{24, 18};
inline constexpr Engine::Vector2 kHudStockStripProbe{200, 48};

// Registers the templates and creates "Canvas" with "Screens" and the controller's "Popups".
Common::ScreenController& BuildInterface(Engine::Scene& scene, const InterfaceLayout& layout = {});
void RegisterInterfaceTemplates(Engine::Scene& scene, const InterfaceLayout& layout);
// What the game controller opens building and gates popups through.
Meta::IBuildingPopups& BuildingPopups();

// Popup frame shared by every popup template: the dimmed close area, the panel, its title
// and close button, the animator and the scale-and-fade look. The popup component itself
// is added by the caller, after these, so that the animator wakes first.
struct PopupFrame {
    Engine::SceneObject* root = nullptr;
    Engine::SceneObject* panel = nullptr;
    Engine::SceneObject* closeArea = nullptr;
    Engine::SceneObject* closeButton = nullptr;
    Engine::UI::Text* title = nullptr;
};
PopupFrame BuildPopupFrame(Engine::Scene& scene, const std::string& name, const std::string& title,
                           Engine::Vector2 panelSize, const InterfaceLayout& layout);

}  // namespace Tessaloom::Gorvex::UI
