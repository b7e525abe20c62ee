#include "analytics/Analytics.h"

#include <string>
#include <utility>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

namespace {
int reportedErrors = 0;
}

void Analytics::ReportError(std::string_view group, std::string_view message, std::string_view /*stacktrace*/) {
    ++reportedErrors;
    Engine::Log::Error("Analytics error report [" + std::string(group) + "]: " + std::string(message));
}

void Analytics::UpdateProfile(const Model::Player& player) {
    Engine::Log::Info("Analytics profile: gems " + std::to_string(player.HardMoney()) + ", deaths " +
                      std::to_string(static_cast<long long>(player.DeathCount())) + ", tutorial step " +
                      std::to_string(player.TutorialStep()));
}

void Analytics::ReportGemsMined(int amount, int fullAmount, int miningAmount) {
    Engine::Log::Info("Analytics event gems_mined: gems_get=" + std::to_string(amount) + ", gems_player_count=" +
                      std::to_string(fullAmount) + ", total_gems_mined_count=" + std::to_string(miningAmount));
}

std::string_view Analytics::BuildingKey(std::string_view buildingId) {
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"AutoMineBuildingB", "meat_mine"}, {"AutoMineBuildingB_Zone1", "meat_mine_zone1"},
        {"AutoMineBuildingA", "dollar_mine"}, {"ShopB", "armory"},
        {"Shop_A", "taverna"}};
    for (const auto& [id, key] : kKeys)
        if (id == buildingId) return key;
    return {};
}

void Analytics::UpdateBuilding(std::string_view buildingId, int level) {
    const std::string_view key = BuildingKey(buildingId);
    if (key.empty()) {
        Engine::Log::Error("Analytics knows no building with the id " + std::string(buildingId) +
                           "; give spec and mine buildings one of the known ids.");
        return;
    }
    Engine::Log::Info("Analytics profile: " + std::string(key) + "_level=" + std::to_string(level));
}

void Analytics::ReportBuildingBuilt(std::string_view buildingName) {
    Engine::Log::Info("Analytics event building_built: building_name=" + std::string(buildingName));
}

void Analytics::ReportBuildingLevelUp(std::string_view buildingName, int buildingLevel) {
    Engine::Log::Info("Analytics event building_levelup: building_name=" + std::string(buildingName) +
                      ", building_level=level_" + std::to_string(buildingLevel));
}

void Analytics::ReportBuildingSpecLevelUp(std::string_view buildingName, std::string_view specName, int specLevel) {
    Engine::Log::Info("Analytics event building_spec_levelup: building_name=" + std::string(buildingName) +
                      ", spec_name=" + std::string(specName) + ", spec_level=" + std::to_string(specLevel));
}

void Analytics::ReportTutorialStageCompleted(std::string_view stepName) {
    Engine::Log::Info("Analytics event tutorial_complete: tutorial_step=" + std::string(stepName));
}

void Analytics::ReportGatesOpened(std::string_view gatesName) {
    Engine::Log::Info("Analytics event gate_open: gate_name=" + std::string(gatesName));
}

void Analytics::ReportShopResourcePackBuy(Model::ResourceType resourceType, std::string_view productName) {
    Engine::Log::Info("Analytics event shop_resource_pack_buy: resource_type=" + Model::ToString(resourceType) +
                      ", product_name=" + std::string(productName));
}

void Analytics::ReportPowerUpBuy(Model::PowerUpType powerUpType, int level, float value) {
    Engine::Log::Info("Analytics event power_up_buy: power_up_type=" + Model::ToString(powerUpType) +
                      ", level=" + std::to_string(level) + ", value=" + std::to_string(value));
}

void Analytics::ReportPopupMissingGemsBuy(std::string_view productName) {
    Engine::Log::Info("Analytics event popup_missing_gems_buy: product_name=" + std::string(productName));
}

void Analytics::ReportVideoRewardGet(std::string_view rewardName, Model::RewardType rewardGettingType) {
    Engine::Log::Info("Analytics event video_reward_get: reward_name=" + std::string(rewardName) +
                      ", reward_getting_type=" + GetRewardType(rewardGettingType));
}

void Analytics::ReportDailyBonusGet(int bonusDayNumber, Model::ResourceType resourceType, double resourceCount,
                                    int totalBonusCount) {
    Engine::Log::Info("Analytics event daily_bonus_get: bonus_day_number=" + std::to_string(bonusDayNumber) +
                      ", resource_type=" + GetResourcesType(resourceType) + ", resource_count=" +
                      std::to_string(resourceCount) + ", total_bonus_count=" + std::to_string(totalBonusCount));
}

void Analytics::ReportShopGemsPackBuy(std::string_view gemsPackName) {
    Engine::Log::Info("Analytics event shop_gems_pack_buy: gems_pack_name=" + std::string(gemsPackName));
}

std::string Analytics::GetResourcesType(Model::ResourceType resourceType) {
    switch (resourceType) {
        case Model::ResourceType::Dollars: return "dollar";
        case Model::ResourceType::Coins: return "coin";
        case Model::ResourceType::Meat: return "meat";
        case Model::ResourceType::Gems: return "gems";
    }
    throw Engine::ArgumentOutOfRangeException("resourceType", "Unknown resource type " + Model::ToString(resourceType));
}

std::string Analytics::GetRewardType(Model::RewardType rewardType) {
    switch (rewardType) {
        case Model::RewardType::Adv: return "adv";
        case Model::RewardType::Gems: return "gems";
    }
    throw Engine::ArgumentOutOfRangeException("rewardType", "Unknown reward type " + Model::ToString(rewardType));
}

int Analytics::ReportedErrorCount() { return reportedErrors; }

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
