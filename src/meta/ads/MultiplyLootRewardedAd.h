#pragma once
// The offer to multiply the loot just unloaded at the main building. It is not queued: it is
// proposed after a random number of qualifying uploads, and at once after an upload of a
// backpack that a reward filled.
#include <cstdint>

#include "model/Enums.h"
#include "model/Loot.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class MultiplyLootRewardedAdConfig;
class PriceConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}
namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Character;
struct LootUploadInfo;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters

namespace Tessaloom::Gorvex::Meta::AdControllers {

class MultiplyLootRewardedAd {
public:
    // Everything given must outlive the offer; the draws use the scene's random generator.
    MultiplyLootRewardedAd(Engine::Scene& scene, const Configuration::MultiplyLootRewardedAdConfig& config,
                           const Configuration::PriceConfig& priceConfig, Serialization::SaveManager& saveManager,
                           Model::IPlayerResources& playerResources, Gameplay::Characters::Character& character,
                           const AnalyticsSystems::AbTest& abTest);
    MultiplyLootRewardedAd(const MultiplyLootRewardedAd&) = delete;
    MultiplyLootRewardedAd& operator=(const MultiplyLootRewardedAd&) = delete;

    // Remembers a qualifying upload; true when the offer is to be proposed now.
    bool TryShowProposal(const Gameplay::Characters::LootUploadInfo& lootUploadInfo);
    // Adds the remembered upload once more per extra multiple (the upload itself added it
    // once); a gem payment charges HardCost, which the caller has checked.
    void ApplyRewardCallback(Model::RewardType rewardType);
    std::int32_t HardCost() const;

    const Configuration::MultiplyLootRewardedAdConfig& Config() const { return config; }
    const Model::Loot& Reward() const { return reward; }
    std::int32_t Attempts() const { return attempts; }
    std::int32_t AttemptsToShow() const { return attemptsToShow; }

private:
    Engine::Scene& scene;
    const Configuration::MultiplyLootRewardedAdConfig& config;
    Serialization::SaveManager& saveManager;
    Model::IPlayerResources& playerResources;
    Gameplay::Characters::Character& character;
    const Configuration::PriceConfig& priceConfig;
    Model::Loot reward;
    std::int32_t attempts = 0;
    std::int32_t attemptsToShow = 0;
    const AnalyticsSystems::AbTest& abTest;
};

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
