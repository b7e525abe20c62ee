#pragma once
// A rectangular zone of blocks on a grid: filled at random by weight or restored from its
// document, with broken blocks coming back after their respawn delay.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/BlocksConfig.h"
#include "gameplay/world/SpawnZone.h"

namespace Tessaloom::Gorvex::Model {
class PlayerStats;
}
namespace Tessaloom::Gorvex::UI::Components {
class BlocksZoneView;
}

namespace Tessaloom::Gorvex::Gameplay::Spawners {

class Block;
struct SpawnerZoneSaveData;

// A block kind of a zone; the content owns the record.
struct SpawnObject {
    const Configuration::BlockInfo* blockInfo = nullptr;
    std::int32_t weight = 1;
};

class BlocksZone final : public SpawnZone {
public:
    struct Settings {
        std::string id;
        Engine::Transform* centerPoint = nullptr;  // the zone's own transform when not set
        std::int32_t zoneWidthInCells = 0;
        std::int32_t zoneHeightInCells = 0;
        std::int32_t weightOfVoid = 1;
        std::vector<SpawnObject> spawnObjects;
    };

    explicit BlocksZone(Settings settings);

    // Config and playerStats must outlive the zone. Without statistics (the tutorial's
    // zone) kinds with a hidden skin always start hidden.
    void SetupZone(const Configuration::BlocksConfig& config, bool hasPlayerInZone,
                   const Model::PlayerStats* playerStats, std::function<void(const std::string&)> onZoneChangedCallback);

    void OnBlockOnDestroyed(Block& block);
    void AddObjectToActiveObjects(Common::DamageableMapObject& obj, bool isPlayAnimationSpawn) override;
    std::vector<std::string> GetExcludedIds() const override;
    void UpdateUi() override;
    void RefreshUi() override;
    const Configuration::TemplateName& GetBlockPrefab(const Configuration::BlocksConfig& config,
                                                      const SpawnObject& spawnObject) const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    // The countdown lives on the world canvas, outside the zone's tree.
    void OnDestroy() override;

    // In play, in order of placement and respawn.
    const std::vector<Block*>& Blocks() const { return blocks; }
    // The countdown to the next gem block; only zones with gem blocks have one.
    UI::Components::BlocksZoneView* View() const { return blocksZoneView.Get(); }
    const Settings& GetSettings() const { return settings; }

private:
    bool CheckZoneSavedIds(const SpawnerZoneSaveData& data) const;
    void SetupSavedZone(const SpawnerZoneSaveData& data);
    void SetupZoneWithRandom();
    Block& CreateBlock(const Configuration::TemplateName& prefab, const Configuration::BlockInfo& info,
                       const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void Subscribe(Block& block);
    void SaveZone() const;
    void CreateView();
    // The earliest respawn time, not past, of a waiting block with gems.
    std::optional<float> NextGemRespawn(float now) const;
    Engine::Vector3 Center() const;
    float Width() const;
    float Height() const;

    Settings settings;
    std::vector<Block*> blocks;  // children of the zone
    std::function<void(const std::string&)> onZoneChanged;
    const Model::PlayerStats* playerStats = nullptr;
    const Configuration::BlocksConfig* config = nullptr;
    Engine::Ref<UI::Components::BlocksZoneView> blocksZoneView;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
