#include "analytics/Analytics.h"

#include <string>
#include <utility>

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

int Analytics::ReportedErrorCount() { return reportedErrors; }

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
