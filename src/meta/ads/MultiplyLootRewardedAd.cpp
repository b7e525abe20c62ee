/*
 * Decides after an upload whether to propose multiplying it, and pays out the extra share.
 * TryShowProposal keeps the loot that ApplyRewardCallback grants later, so a further qualifying
 * upload in between replaces the reward.
 */
#include "meta/ads/MultiplyLootRewardedAd.h"

#include <algorithm>

#include "analytics/AbTest.h"
#include "analytics/Analytics.h"
#include "config/PriceConfig.h"
#include "config/RewardedAdsConfig.h"
#include "meta/PlayerExtensions.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/Character.h"
#include "model/IPlayerResources.h"
#include "persistence/SaveManager.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {

MultiplyLootRewardedAd::MultiplyLootRewardedAd(Engine::Scene& scene,
                                               const Configuration::MultiplyLootRewardedAdConfig& config,
                                               const Configuration::PriceConfig& priceConfig,
                                               Serialization::SaveManager& saveManager,
                                               Model::IPlayerResources& playerResources,
                                               Gameplay::Characters::Character& character,
                                               const AnalyticsSystems::AbTest& abTest)
    : scene(scene),
      config(config),
      saveManager(saveManager),
      playerResources(playerResources),
      character(character),
      priceConfig(priceConfig),
      abTest(abTest) {}

std::int32_t MultiplyLootRewardedAd::HardCost() const { return priceConfig.GemsForRewardedDoubleBackpack(); }

bool MultiplyLootRewardedAd::TryShowProposal(const Gameplay::Characters::LootUploadInfo& lootUploadInfo) {
    // An upload below the fill threshold leaves both the remembered reward and the count as they
    // were.
    if (lootUploadInfo.BackpackFill < config.MinBackpackFillToShow()) return false;
    reward = lootUploadInfo.Loot;
    ++attempts;
    // attemptsToShow starts at 0, so the first qualifying upload is proposed at once. After a draw
    // of 3, two uploads pass silently and the third is proposed.
    if (attempts < attemptsToShow && !lootUploadInfo.WasFilledByReward) return false;
    attempts = 0;
    // Inclusive of the upper bound; a reversed range draws the lower bound.
    const std::int32_t low = config.MinShowAfter();
    const std::int32_t high = std::max(config.MinShowAfter(), config.MaxShowAfter());
    // Bounds 3 and 5 call Range(3, 6) and draw 3, 4 or 5; bounds 5 and 3 make high 5, and Range(5,
    // 6) can only give 5.
    attemptsToShow = scene.GetRandom().Range(low, high + 1);
    return true;
}

void MultiplyLootRewardedAd::ApplyRewardCallback(Model::RewardType rewardType) {
    if (rewardType == Model::RewardType::Gems) playerResources.SetHardMoney(playerResources.HardMoney() - HardCost());
    // A multiplier of 3 grants the remembered loot twice more, a multiplier of 1 grants nothing.
    const float multiplier = abTest.GetBannerRewardMultiplier(2);
    // The upload itself added the loot once already.
    PlayerExtensions::AddResources(playerResources, reward * (multiplier - 1));
    // Saving comes after both the gem charge and the grant, so they are stored together.
    saveManager.SavePlayer();
    character.PlayUploadBackPackEffects();
    AnalyticsSystems::Analytics::ReportVideoRewardGet(config.AnalyticsRewardedName(), rewardType);
}

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
