#pragma once
// A circular zone of one kind of monster on a grid. Killed monsters lie as corpses, shrink
// away, and come back after the zone's respawn delay while the avatar is outside.
#include <functional>
#include <string>
#include <vector>

#include "config/MonstersConfig.h"
#include "gameplay/world/SpawnZone.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

class Enemy;
struct SpawnerZoneSaveData;

class MonstersZone final : public SpawnZone {
public:
    struct Settings {
        std::string id;
        const Configuration::EnemyInfo* enemyInfo = nullptr;  // owned by the content
        Engine::Transform* centerPoint = nullptr;              // the zone's own transform when not set
        std::uint32_t monstersAmount = 0;
        float respawnDelay = 0;
        std::int32_t zoneDiameterInCells = 0;
        float safeZoneRadiusMultiplier = 1;
    };

    explicit MonstersZone(Settings settings);

    // The callback hears (zone id, false) on entering and (zone id, true) on leaving.
    void SetupZone(const Configuration::MonstersConfig& config, bool hasPlayerInZone,
                   std::function<void(const std::string&, bool)> onZoneChangedCallback);

    void OnEnemyDestroyed(Enemy& enemy);
    void AddObjectToActiveObjects(Common::DamageableMapObject& obj, bool isPlayAnimationSpawn) override;
    std::vector<std::string> GetExcludedIds() const override;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    const std::vector<Enemy*>& Enemies() const { return enemies; }
    float Radius() const { return radius; }
    const Settings& GetSettings() const { return settings; }

private:
    void SetupSavedZone(const SpawnerZoneSaveData& data);
    void SetupZoneWithRandom();
    Enemy& CreateEnemy();
    void SaveZone() const;
    Engine::Vector3 Center() const;

    Settings settings;
    std::vector<Enemy*> enemies;  // children of the zone
    std::function<void(const std::string&, bool)> onZoneChanged;
    const Configuration::MonstersConfig* config = nullptr;
    float radius = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
