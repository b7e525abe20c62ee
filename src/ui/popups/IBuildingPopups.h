#pragma once
// The building popups the game controller opens: the building popup of a built upgrade
// building, the purchase dialog of an unbuilt one and the purchase dialog of a closed gate.
// The interface implements them; the controller only hands them their data and callbacks.
#include <functional>
#include <string>

#include "config/AssetNames.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Configuration {
class SpecsConfig;
}
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class SpecBuilding;
}

namespace Tessaloom::Gorvex::Meta {

class IBuildingPopups {
public:
    // Called with the popup's closing-animation time once it closes.
    using ClosedCallback = std::function<void(float closeAnimationDuration)>;

    virtual ~IBuildingPopups() = default;
    // The statistic and building upgrades of a built building.
    virtual void ShowBaseBuildingPopup(Model::Player& player, ClosedCallback onClosed,
                                       Gameplay::Buildings::SpecBuilding& building,
                                       const Configuration::SpecsConfig& specsConfig) = 0;
    // The purchase of an unbuilt building; the purchase is offered only when affordable.
    virtual void ShowBuildingPurchaseDialog(const std::string& buildingName, const std::string& buildingDescription,
                                            const Configuration::TemplateName& iconPrefab, const Model::Loot& cost,
                                            const Model::Loot& resources, std::function<void()> onPurchase,
                                            std::function<void()> onCancel) = 0;
    // The opening of a closed gate; offered only when affordable.
    virtual void ShowOpenGatesPurchaseDialog(const Model::Loot& cost, const Model::Loot& resources,
                                             std::function<void()> onOpen, std::function<void()> onCancel) = 0;
};

}  // namespace Tessaloom::Gorvex::Meta
