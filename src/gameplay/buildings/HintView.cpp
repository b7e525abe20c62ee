/*
 * Floats short texts over an object and keeps a bounded history of them. The template's own text,
 * a damage number or the largest resource of a loot becomes a string with an optional icon, and
 * goes through CreateHint, which displays, counts and stores it.
 */
#include "gameplay/buildings/HintView.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/views/WorldViews.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

using Utils::Extensions::DoubleExtensions;

void HintView::CreateHint(std::string text, const std::string& iconSprite) {
    UI::Components::ShowFloatingHint(scene(), transform().Position(), text, iconSprite, {});
    ++shownCount;
    // The text is moved into the history only after ShowFloatingHint has used it.
    shownTexts.push_back(std::move(text));
    // With the 33rd hint the oldest text goes, so 32 remain while shownCount reads 33.
    if (shownTexts.size() > kKeptTexts) shownTexts.erase(shownTexts.begin());
}

void HintView::ShowHint() { CreateHint(text, icon); }

void DamagePointsView::ShowDamagePoints(float damage) { CreateHint("-" + DoubleExtensions::ToStringShort(damage)); }

void ResourceHintView::ShowHint(const Model::Loot& loot) {
    if (loot.Dollars == 0 && loot.Meat == 0 && loot.Coins == 0 && loot.Gems == 0) return;
    Model::ResourceType type;
    double amount = 0;
    Model::LootExtensions::GetMaxResource(loot, type, amount);
    const std::string number = DoubleExtensions::ToStringShort(amount);
    const char* icon = type == Model::ResourceType::Dollars ? "icon_dollar"
                       : type == Model::ResourceType::Meat  ? "icon_meat"
                       : type == Model::ResourceType::Coins ? "icon_coin"
                                                            : "icon_gem";
    CreateHint(amount > 0 ? "+" + number : number, icon);
    shownIcons.push_back(type);
    // Trimmed to the same limit as the texts in CreateHint.
    if (shownIcons.size() > kKeptTexts) shownIcons.erase(shownIcons.begin());
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
