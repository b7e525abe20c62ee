#pragma once
// A spec building whose specs raise the avatar's statistics.
#include "gameplay/buildings/SpecBuilding.h"

namespace Tessaloom::Gorvex::Model {
class PlayerStats;
}

namespace Tessaloom::Gorvex::Gameplay::Buildings {

class PlayerUpgradesBuilding final : public SpecBuilding {
public:
    using SpecBuilding::SpecBuilding;

    // The statistics must outlive the building.
    void Setup(const Configuration::SpecsConfig& specsConfig, Model::IPlayerResources& playerResources,
               LevelUpCallback levelUpUpdatedCallback, SpecLevelUpCallback specLevelUpUpdatedCallback,
               OpenPopupCallback openPopupCallback, float triggerRadius, Model::PlayerStats& playerStats,
               Configuration::EffectName vfxSpawn);

protected:
    void UpdateSpecWithValue(Model::SpecType type, float value) override;

private:
    Model::PlayerStats* playerStats = nullptr;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
