/*
 * Each popup gets its widgets through the constructor and its data through Setup, so one built
 * popup can be filled after it has been shown. The Parts structs hold plain pointers to widgets
 * owned elsewhere, and the code skips the null ones. Model and config objects are only referred to
 * as well, while callbacks are moved in and kept. Game code is expected to come in through the
 * presenter, which pairs showing a popup with its Setup.
 */
#pragma once
// The popups of buildings and gates: the building popup with its spec rows, the purchase
// dialog of an unbuilt building (with its icon) and the purchase dialog of closed gates.
#include <functional>
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "widgets/Widgets.h"
#include "ui/popups/IBuildingPopups.h"
#include "engine/scene/Object.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "model/Loot.h"
#include "ui/common/BasePopup.h"
#include "widgets/FormatViews.h"
#include "gameplay/views/ResourceViews.h"

namespace Tessaloom::Gorvex::Configuration {
// Forward declarations are enough for these classes, since the header uses them only as pointers
// and references; the source file includes the full definitions it needs.
class SpecsConfig;
}
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class SpecBuilding;
}
namespace Tessaloom::Gorvex::UI::Components {
class ProgressBarView;
class SimplePriceView;
class SpecView;
class StarsView;
namespace Buttons {
class OverlaidButton;
}
}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Popups {

class BaseBuildingPopup final : public Common::BasePopupClosingEvent {
public:
    // Any of the pointers may stay null, and the feature behind it is then left out. Without
    // rootShopSpecViews there are no rows and the panel keeps its authored height.
    struct Parts {
        Engine::UI::RectTransform* rootShopSpecViews = nullptr;
        // Supplies the paddings and the spacing for the panel height; when null, they count as 0.
        Engine::UI::VerticalLayoutGroup* contentLayout = nullptr;
        std::string prefabSpecView;  // template of a spec row
        Engine::UI::Text* nameLabel = nullptr;
        Common::TextFormatWrapper* increaseValue = nullptr;
        Components::StarsView* levelStars = nullptr;
        Components::ProgressBarView* specLevelsProgressbar = nullptr;
        Components::SimplePriceView* priceView = nullptr;
        Components::Buttons::OverlaidButton* upgradeButton = nullptr;
        Engine::UI::RectTransform* popupPanelTransform = nullptr;
        Engine::UI::RectTransform* headerTransform = nullptr;
    };
    explicit BaseBuildingPopup(Parts parts) : parts(std::move(parts)) {}
    void Awake() override;

    // The resources, the building and the config are kept as pointers and must outlive the popup's
    // use of them. The closing callback goes on to the base class.
    void Setup(Model::IPlayerResources& playerResources, std::function<void()> closingCallback,
               Gameplay::Buildings::SpecBuilding& building, const Configuration::SpecsConfig& specsConfig);
    // The length of the state being played, read as the popup closes.
    float CloseAnimationDuration() const;
    // The pointers are good until the next Setup, which destroys the rows and refills this same
    // vector.
    const std::vector<Components::SpecView*>& SpecViews() const { return specViews; }

private:
    void UpdateHeader();
    void CreateSpecViews();
    void UpdatePopup();
    void SpecViewOnSpecUpgraded(Components::SpecView& specView);

    Parts parts;
    // Null until Setup, which is how the upgrade handler tells that the popup has not been filled
    // yet. The two pointers below are set in the same call.
    Gameplay::Buildings::SpecBuilding* building = nullptr;
    Model::IPlayerResources* playerResources = nullptr;
    const Configuration::SpecsConfig* specsConfig = nullptr;
    // Does not own the rows: they are components of objects created through the scene, under
    // rootShopSpecViews.
    std::vector<Components::SpecView*> specViews;
    // Taken once per Setup; the lower limit for the space reserved around the rows.
    float headerHeight = 0;
};

class BuildingPurchaseDialogPopup : public Common::BaseDialogPopup {
public:
    struct Parts {
        Components::SimplePriceView* price = nullptr;
        Engine::UI::Text* buildingName = nullptr;
        Engine::UI::Text* description = nullptr;
        Components::Buttons::OverlaidButton* buildOverlaidButton = nullptr;
    };
    explicit BuildingPurchaseDialogPopup(Parts parts) : parts(parts) {}

    // Cost and resources are read during the call to set the button and the price, and this class
    // keeps no reference to them.
    void Setup(const std::string& buildingName, const std::string& description, const Model::Loot& cost,
               const Model::Loot& characterResource, std::function<void()> purchaseCallback,
               std::function<void()> cancelCallback);
    void ClosePopupWithConfirmation() override;
    void ClosePopupWithCancellation() override;

private:
    Parts parts;
    // Either may be empty; both stay in place after they have run.
    std::function<void()> purchaseCallback, cancelCallback;
};

// Its Setup has a different parameter list and is not an override: it hides the base one, so a
// call through this type has to name an icon template.
class BuildingPurchaseIconDialogPopup final : public BuildingPurchaseDialogPopup {
public:
    BuildingPurchaseIconDialogPopup(Parts parts, Engine::UI::RectTransform& rootIcon)
        : BuildingPurchaseDialogPopup(parts), rootIcon(&rootIcon) {}
    void Setup(const std::string& buildingName, const std::string& description,
               const Configuration::TemplateName& prefabTransformIcon, const Model::Loot& cost,
               const Model::Loot& characterResource, std::function<void()> purchaseCallback,
               std::function<void()> cancelCallback);

private:
    // A Ref rather than a plain pointer; Setup tests it before placing the icon.
    Engine::Ref<Engine::UI::RectTransform> rootIcon;
};

// The price view and the button are taken by reference because Setup uses them without a check;
// openLook alone is optional.
class OpenGatesPurchaseDialogPopup final : public Common::BasePopupClosingEvent {
public:
    // `openLook`, when given, is the overlaid button round `openButton`: an unaffordable gate
    // greys it out as every button that cannot act is.
    OpenGatesPurchaseDialogPopup(Components::SimplePriceView& simplePriceView, Engine::UI::Button& openButton,
                                 Components::Buttons::OverlaidButton* openLook = nullptr)
        : simplePriceView(&simplePriceView), openButton(&openButton), openLook(openLook) {}
    // The cancel callback runs on every close, after opening too.
    void Setup(const Model::Loot& cost, const Model::Loot& playerResources, std::function<void()> openGatesCallback,
               std::function<void()> cancelCallback);

private:
    void OnOpenButtonClicked();

    Engine::Ref<Components::SimplePriceView> simplePriceView;
    Engine::Ref<Engine::UI::Button> openButton;
    Engine::Ref<Components::Buttons::OverlaidButton> openLook;
    std::function<void()> onOpenGates;
    Engine::Subscription opened;
};

// Opens these popups for the game controller through the screen controller.
class BuildingPopupsPresenter final : public Meta::IBuildingPopups {
public:
    // The closed callback receives the length of the closing animation in progress, or 0 when
    // there is none to measure.
    void ShowBaseBuildingPopup(Model::Player& player, ClosedCallback onClosed, Gameplay::Buildings::SpecBuilding& building,
                               const Configuration::SpecsConfig& specsConfig) override;
    void ShowBuildingPurchaseDialog(const std::string& buildingName, const std::string& buildingDescription,
                                    const Configuration::TemplateName& iconPrefab, const Model::Loot& cost,
                                    const Model::Loot& resources, std::function<void()> onPurchase,
                                    std::function<void()> onCancel) override;
    void ShowOpenGatesPurchaseDialog(const Model::Loot& cost, const Model::Loot& resources, std::function<void()> onOpen,
                                     std::function<void()> onCancel) override;
};

}  // namespace Tessaloom::Gorvex::UI::Popups
