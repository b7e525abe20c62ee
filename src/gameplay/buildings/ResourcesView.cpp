#include "gameplay/buildings/ResourcesView.h"

#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

void ResourceView::Setup(double resourceValue, const Configuration::SpriteName& resourceImage) {
    shown = resourceValue != 0;
    if (!shown) return;
    value = Utils::Extensions::DoubleExtensions::ToStringShort(resourceValue);
    image = resourceImage;
}

void ResourcesView::Setup(const Model::Loot& loot) {
    resources[0].Setup(loot.Meat, icons.meatLootIcon);
    resources[1].Setup(loot.Dollars, icons.dollarsLootIcon);
    resources[2].Setup(loot.Coins, icons.coinLootIcon);
    resources[3].Setup(loot.Gems, icons.gemsLootIcon);
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
