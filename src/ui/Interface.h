#pragma once
// Builds the game's interface into a scene: the canvas, the screen controller with its
// screen and popup templates, in the toolkit's look (rounded panels, outlined text, vector
// icons). The values worth tuning come from data (ui/interface.json).
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "model/Enums.h"

namespace Engine {
class Scene;
class SceneObject;
}

namespace Engine::UI {
class Canvas;
class Text;
}
namespace Tessaloom::Gorvex::Meta {
class IBuildingPopups;
}

namespace Tessaloom::Gorvex::UI {

namespace Common {
class ScreenController;
}
namespace Components {
class SaveNoticesView;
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
    std::string shopTitle = "Shop";
    std::string shopResourcesHeader = "Resources";
    std::string shopGemsHeader = "Gems";
    std::string shopPowerUpsHeader = "Power-ups";
    std::string giftTitle = "Daily gift";
    std::string giftOpenText = "Open";
    std::string giftNextInText = "Next gift in";
    std::string giftReadyText = "Your gift is ready!";
    // The resource of each day of the gift's three-day cycle.
    std::array<Model::ResourceType, 3> giftDayResources{Model::ResourceType::Dollars, Model::ResourceType::Meat,
                                                        Model::ResourceType::Coins};
    // How often the shop's gift icon bounces while a gift waits.
    float giftBouncePeriod = 3;
    std::string rewardedTitle = "Bonus";
    std::string rewardedWatchText = "Watch";
    std::string deathTitle = "You fell!";
    std::string deathWatchText = "Revive";
    std::string deathBaseText = "Back to base";
    // The free revival at the base is offered only after this wait.
    float deathDelayBeforeShowButtonToBase = 3;
    std::string deathAnalyticsRewardedName = "revive";
    // What the player is told about the save: "{0}" the entries recovered, "{1}" those the
    // damaged file held (the second text when that count could not be read).
    std::string saveDamagedText = "Your save was damaged; {0} of {1} entries were recovered";
    std::string saveDamagedUnknownTotalText = "Your save was damaged; {0} entries were recovered";
    float saveDamagedSeconds = 8;
    std::string savingFailsText = "Progress is not being saved. The game keeps trying.";

    // Fields missing from the file keep their defaults; a bad file leaves `error` set.
    static InterfaceLayout Load(const std::string& path, std::string& error);
};

// Scales a canvas as the HUD's: the same units on every screen, so that an overlay's
// layout can be measured against the HUD's.
void ScaleLikeTheHud(Engine::UI::Canvas& canvas);

inline constexpr const char* kGameScreenTemplate = "UI/GameScreen";
inline constexpr const char* kSettingsPopupTemplate = "UI/SettingsPopup";
inline constexpr const char* kSpecViewTemplate = "UI/SpecView";
inline constexpr const char* kBuildingPopupTemplate = "UI/BaseBuildingPopup";
inline constexpr const char* kBuildingPurchaseDialogTemplate = "UI/BuildingPurchaseDialogPopup";
inline constexpr const char* kBuildingPurchaseIconDialogTemplate = "UI/BuildingPurchaseIconDialogPopup";
inline constexpr const char* kOpenGatesDialogTemplate = "UI/OpenGatesPurchaseDialogPopup";
inline constexpr const char* kNotEnoughPopupTemplate = "UI/NotEnoughPopup";
inline constexpr const char* kBlockUIPopupTemplate = "UI/BlockUIPopup";
inline constexpr const char* kShopScreenTemplate = "UI/ShopScreen";
inline constexpr const char* kResourcesProductViewTemplate = "UI/ResourcesProductView";
inline constexpr const char* kGemsProductViewTemplate = "UI/GemsProductView";
inline constexpr const char* kPowerUpProductViewTemplate = "UI/PowerUpProductView";
inline constexpr const char* kGiftRewardedPopupTemplate = "UI/GiftRewardedPopup";
inline constexpr const char* kRewardedAdButtonTemplate = "UI/RewardedAdButtonView";
inline constexpr const char* kRewardedPopupTemplate = "UI/RewardedPopup";
inline constexpr const char* kDeathPopupTemplate = "UI/DeathPopup";

// The HUD's panels: the screenshot test looks for this colour in the stock strip's place
// (canvas units of the 1280 x 720 reference screen, from the top-left corner).
inline constexpr Engine::Color kHudPanelColor{0.28f, 0.18f, 0.55f, 0.92f};
inline constexpr Engine::Vector2 kHudStockStripOffset{24, 18};
inline constexpr Engine::Vector2 kHudStockStripProbe{200, 48};

// The shop screen, its cards and the daily gift popup.
void RegisterShopTemplates(Engine::Scene& scene, const InterfaceLayout& layout);
// The rewarded offer button and popup, and the death popup.
void RegisterOfferTemplates(Engine::Scene& scene, const InterfaceLayout& layout);

// Registers the templates and creates "Canvas" with "Screens" and the controller's "Popups",
// and under it "NoticesCanvas" with the save's notices.
Common::ScreenController& BuildInterface(Engine::Scene& scene, const InterfaceLayout& layout = {});
void RegisterInterfaceTemplates(Engine::Scene& scene, const InterfaceLayout& layout);
// The notices about the save of the scene's interface, or null without one.
Components::SaveNoticesView* SaveNotices(Engine::Scene& scene);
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
