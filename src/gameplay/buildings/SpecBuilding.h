#pragma once
// A building the player buys and then levels up, with upgrades (upgradable values) whose levels
// the building's level caps. Derived kinds decide what an upgrade's value step changes: the
// avatar's statistics or a mine's speed and capacity.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/AssetNames.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"
#include "gameplay/buildings/BaseBuilding.h"
#include "model/Enums.h"
#include "model/IPlayerResources.h"
#include "model/Loot.h"
#include "model/Records.h"

namespace Tessaloom::Gorvex::Configuration {
class SpecsConfig;
}

namespace Tessaloom::Gorvex::Gameplay::Buildings {

class Spec;

// What an upgrade needs of its building.
class ISpecBuilding {
public:
    virtual ~ISpecBuilding() = default;
    virtual std::int32_t Level() const = 0;
    virtual void UpdateSpec(Spec& spec) = 0;
};

// One upgrade (an upgradable statistic) of one building.
class Spec {
public:
    Spec(Model::SpecInfo info, std::int32_t level, ISpecBuilding& specBuilding,
         const Configuration::SpecsConfig& specsConfig, Model::IPlayerResources& playerResources);

    const Model::SpecInfo& Info() const { return info; }
    std::int32_t Level() const { return level; }
    Model::SpecType Type() const { return info.Type(); }
    std::int32_t BuildingLevel() const { return specBuilding->Level(); }
    std::int32_t MaxCurrentLevel() const;
    bool IsNotYetOpened() const { return BuildingLevel() < info.UnlockLevel(); }
    bool IsLocked() const { return IsNotYetOpened() || level >= MaxCurrentLevel(); }
    bool IsMaxLevel() const;
    // The building level the next step needs.
    std::int32_t CurrentUnlockLevel() const;

    // Buys the next level; a locked or unaffordable upgrade logs an error and stays.
    void LevelUp();

private:
    const Configuration::SpecsConfig* specsConfig;
    ISpecBuilding* specBuilding;
    Model::IPlayerResources* playerResources;
    Model::SpecInfo info;
    std::int32_t level;
};

class SpecBuilding : public BaseBuilding, public ISpecBuilding {
public:
    using LevelUpCallback = std::function<void(SpecBuilding&)>;
    using SpecLevelUpCallback = std::function<void(SpecBuilding&, Spec&)>;
    using OpenPopupCallback = std::function<void(SpecBuilding&)>;
    // The live specs in the order of the saved record.
    using SpecList = std::vector<std::pair<Model::SpecType, std::unique_ptr<Spec>>>;

    struct SpecSettings {
        bool isBuilt = false;  // the state of a new game
        std::vector<Model::Loot> lvlupCosts;  // 0: the purchase; n: from level n to n + 1
        Configuration::TemplateName prefabFundamentSkin;
        std::vector<Model::SpecInfo> specInfos;
        Configuration::TemplateName iconPrefab;
        Engine::SceneObject* vfxRoot = nullptr;
        std::vector<Configuration::TemplateName> skins;  // building level 1, 2, ...
        ViewControllers::BuildingResourcesView* resourcesView = nullptr;  // may be absent
        std::string groundLabelText;
    };

    SpecBuilding(Settings settings, SpecSettings specSettings);

    // The references must outlive the building (the game controller owns them).
    void Setup(const Configuration::SpecsConfig& specsConfig, Model::IPlayerResources& playerResources,
               LevelUpCallback levelUpUpdatedCallback, SpecLevelUpCallback specLevelUpUpdatedCallback,
               float triggerRadius, OpenPopupCallback openPopupCallback, Configuration::EffectName vfxSpawn);

    // --- ISpecBuilding
    std::int32_t Level() const override { return level; }
    void UpdateSpec(Spec& spec) override;

    virtual void Build();
    // Raises the building a level: every open upgrade must be at the cap and the price paid.
    void LevelUp();
    // Waits for the popup to close, then shows the first look with the spawn effect.
    Engine::Routine PlayBuildVisualization(float delayDuration);
    // Shows the level-ups made since the last one, once, with the final look.
    Engine::Routine PlayLevelUpVisualization(float delayDuration);
    // The price call-out's click.
    void OpenPopup();

    Engine::Event<>& OnWasBuilt() { return onWasBuilt; }
    const Configuration::TemplateName& IconPrefab() const { return iconPrefab; }
    bool IsBuilt() const { return isBuilt; }
    Model::Loot Cost() const;
    const SpecList& Specs() const { return specs; }
    // The live upgrade of a type, or null.
    Spec* FindSpec(Model::SpecType type) const;
    bool IsMaxLevel() const;
    const std::vector<Model::SpecInfo>& SpecInfos() const { return specInfos; }
    bool CanBeUpgraded() const;
    std::int32_t SpecLevelsSum() const;
    std::int32_t SpecLevelsMax() const;
    Model::Loot LevelUpPrice() const;
    std::int32_t LevelIncreasedDelta() const { return levelIncreasedDelta; }
    const std::vector<Configuration::TemplateName>& Skins() const { return skins; }

protected:
    virtual void UpdateSpecWithValue(Model::SpecType specKey, float specValueIncreaseFromBuilding) = 0;
    virtual void LoadData();
    virtual void SaveData();
    virtual void UpdateSpecImpl(Model::SpecType type, std::int32_t level);

    // Fits a stored record to the upgrades this building offers (see
    // DocumentRepair::RepairBuildingSpecs), logging each repair; true when it changed it.
    bool FitRecord(Model::ActiveBuildingDTO& record) const;
    void DataInitialization(const Model::ActiveBuildingDTO& record);
    Model::ActiveBuildingDTO BuildRecord() const;
    void PlaySpawnEffect();
    ViewControllers::BuildingResourcesView* ResourcesView() const { return resourcesView.Get(); }

    bool isBuilt;
    std::vector<Model::Loot> lvlupCosts;
    Configuration::TemplateName prefabFundamentSkin;
    std::vector<Model::SpecInfo> specInfos;
    Configuration::TemplateName iconPrefab;
    Engine::Ref<Engine::SceneObject> vfxRoot;
    std::vector<Configuration::TemplateName> skins;
    Engine::Ref<ViewControllers::BuildingResourcesView> resourcesView;
    std::string groundLabelText;
    Configuration::EffectName vfxSpawn;
    const Configuration::SpecsConfig* specsConfig = nullptr;
    LevelUpCallback levelUpUpdatedCallback;
    SpecLevelUpCallback specLevelUpUpdatedCallback;
    OpenPopupCallback openPopupCallback;
    SpecList specs;
    std::int32_t levelIncreasedDelta = 0;
    Model::IPlayerResources* playerResources = nullptr;
    std::int32_t level = 1;

private:
    void LevelUpImpl(std::int32_t newLevel);
    void ApplySkin();
    static void PlayClip(bool upgrade);
    Engine::Routine DestroyLater(Engine::Ref<Engine::SceneObject> object, float seconds);

    Engine::Event<> onWasBuilt;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
