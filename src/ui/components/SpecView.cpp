/*
 * Fills one row of widgets from a live spec and lets its button raise that spec's level. Setup
 * stores the objects it is given and draws the row. A press calls LevelUp, redraws, then raises
 * the event with this view, so listeners find the new state already on screen. Nothing is polled:
 * a change made elsewhere, such as to the player's resources, shows only at the next UpdateView.
 * Missing widgets are skipped one by one.
 */
#include "ui/components/SpecView.h"

#include "config/Formulas.h"
#include "config/SpecsConfig.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "model/IPlayerResources.h"
#include "gameplay/views/ResourceViews.h"
#include "widgets/Widgets.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::UI::Components {

using Utils::Extensions::DoubleExtensions;

const std::map<Model::SpecType, std::string> SpecView::SpecPostfix = {
    {Model::SpecType::CritChance, "%"},
    {Model::SpecType::SplashChance, "%"},
};

void SpecView::Awake() {
    if (parts.upgradeButton)
        AddOnEnableSubscription(*parts.upgradeButton, parts.upgradeButton->Clicked(), [this] { UpgradeButtonOnClicked(); });
}

// Only addresses are kept, so all four objects must stay alive while the row can be redrawn or
// pressed.
void SpecView::Setup(Gameplay::Buildings::Spec& s, const Configuration::SpecViewInfo& info,
                     Model::IPlayerResources& resources, const Configuration::SpecsConfig& config) {
    spec = &s;
    specViewInfo = &info;
    playerResources = &resources;
    specsConfig = &config;
    UpdateView();
}

void SpecView::UpgradeButtonOnClicked() {
    if (!spec) return;
    spec->LevelUp();
    UpdateView();
    specUpgraded.Invoke(*this);
}

void SpecView::UpdateView() {
    if (!spec || !specViewInfo || !specsConfig || !playerResources) return;
    // Placed after the guard, so a call made before Setup is not counted.
    ++updates;
    // With 5 levels per building level and 10 building levels, max is 50.
    const int max = specsConfig->SpecLevelsPerBuildingLevel() * specsConfig->MaxBuildingsLevel();
    const int level = spec->Level();
    // Locked and finished specs share the single-value display, as neither has a next step to
    // offer.
    const bool final = spec->IsLocked() || level == max;

    if (parts.title) parts.title->SetText(specViewInfo->Name());
    if (parts.specLevelLabel)
        parts.specLevelLabel->SetValues({std::to_string(level), std::to_string(spec->MaxCurrentLevel())});
    if (parts.textDescription) parts.textDescription->SetText(specViewInfo->Description());
    // Each pass would otherwise add another icon under the root. An empty prefab name leaves the
    // flag unset, so a later pass can still create it.
    if (!iconCreated && parts.iconRoot && !specViewInfo->PrefabIcon().empty()) {
        iconCreated = true;
        Common::InstantiateIcon(scene(), specViewInfo->PrefabIcon(), parts.iconRoot->transform());
    }
    if (parts.purchaseLock) parts.purchaseLock->SetActive(spec->IsLocked() && level != max);
    if (parts.lockStars) parts.lockStars->SetActiveStars(spec->CurrentUnlockLevel());

    const Model::SpecType type = spec->Type();
    const float value = Configuration::Formulas::SpecViewValue(type, level, spec->BuildingLevel());
    const float next = Configuration::Formulas::SpecViewValue(type, level + 1, spec->BuildingLevel());
    auto found = SpecPostfix.find(type);
    const std::string suffix = found == SpecPostfix.end() ? std::string() : found->second;
    const std::string from = DoubleExtensions::ToStringShort(value) + suffix;
    auto show = [](auto* part, bool shown) {
        if (part) part->sceneObject().SetActive(shown);
    };
    if (final) {
        if (parts.fromValueLabel) parts.fromValueLabel->SetValueWithoutFormat(from);
        show(parts.toValueLabel, false);
        show(parts.fromToArrowValueLabel, false);
    } else {
        // An earlier pass may have hidden these while the spec was locked, so they are switched on
        // again.
        show(parts.toValueLabel, true);
        show(parts.fromToArrowValueLabel, true);
        if (parts.fromValueLabel) parts.fromValueLabel->SetValues({from});
        if (parts.toValueLabel) parts.toValueLabel->SetValues({DoubleExtensions::ToStringShort(next) + suffix});
    }

    // The price is that of the level being bought: at level 3 it asks for level 4. At max the
    // price is an empty Loot, so no level past the last is priced.
    const Model::Loot price =
        level == max ? Model::Loot() : Configuration::Formulas::SpecPrice(type, level + 1, spec->BuildingLevel());
    if (parts.price) parts.price->Setup(price, *playerResources);
    if (parts.upgradeButton) {
        // The lock is tested apart from the price, so an affordable spec still cannot be pressed
        // while locked.
        parts.upgradeButton->SetInteractable(playerResources->Resources() >= price && !spec->IsLocked());
        parts.upgradeButton->SetText(level == max ? specsConfig->ButtonTextMax() : specsConfig->ButtonTextUpgrade());
    }
}

}  // namespace Tessaloom::Gorvex::UI::Components
