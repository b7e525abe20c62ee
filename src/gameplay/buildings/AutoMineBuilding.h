#pragma once
// A spec building that produces dollars or meat in real time, also while the game is closed,
// up to its capacity; the avatar walking in takes the whole stock. Only the moment of the
// last emptying is stored: the stock is derived from it.
#include <functional>

#include "gameplay/buildings/SpecBuilding.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

class AutoMineBuilding final : public SpecBuilding {
public:
    AutoMineBuilding(Settings settings, SpecSettings specSettings, Model::ResourceType resourceType,
                     ViewControllers::ResourcesMinedView* minedView);

    void Setup(const Configuration::SpecsConfig& specsConfig, Model::IPlayerResources& playerResources,
               LevelUpCallback levelUpUpdatedCallback, SpecLevelUpCallback specLevelUpUpdatedCallback,
               OpenPopupCallback openPopupCallback, float triggerRadius, Configuration::EffectName vfxSpawn,
               std::function<void()> resourcesTakenCallback);

    void Build() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Empties the mine into the player's resources and starts production again.
    void TakeResources();
    static Model::Loot GetMiningLoot(double resourcesValue, Model::ResourceType resourceType, double maxResources);

    Model::ResourceType ResourceType() const { return resourceType; }
    float MineSpeed() const { return mineSpeed; }
    float MaxCapacity() const { return maxCapacity; }
    float ResourceResetTime() const { return resourceResetTime; }
    Model::SpecType SpeedSpec() const;
    Model::SpecType CapacitySpec() const;

protected:
    void UpdateSpecWithValue(Model::SpecType type, float value) override;
    void LoadData() override;
    void SaveData() override;
    void UpdateSpecImpl(Model::SpecType type, std::int32_t level) override;

private:
    void RefreshView();
    std::int32_t SavedLevel(Model::SpecType type) const;

    Model::ResourceType resourceType;
    Engine::Ref<ViewControllers::ResourcesMinedView> minedView;
    std::function<void()> resourcesTakenCallback;
    float mineSpeed = 0;
    float maxCapacity = 0;
    float resourceResetTime = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
