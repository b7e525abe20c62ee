#include "gameplay/buildings/HintView.h"

#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

using Utils::Extensions::DoubleExtensions;

void HintView::ShowHint() { CreateHint({}); }

void DamagePointsView::ShowDamagePoints(float damage) { CreateHint("-" + DoubleExtensions::ToStringShort(damage)); }

void ResourceHintView::ShowHint(const Model::Loot& loot) {
    if (loot.Dollars == 0 && loot.Meat == 0 && loot.Coins == 0 && loot.Gems == 0) return;
    Model::ResourceType type;
    double amount = 0;
    Model::LootExtensions::GetMaxResource(loot, type, amount);
    const std::string number = DoubleExtensions::ToStringShort(amount);
    CreateHint(amount > 0 ? "+" + number : number);
    shownIcons.push_back(type);
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
