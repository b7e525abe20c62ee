#pragma once
// The game's analytics facade. Until the analytics service is wired in, reports are
// written to the log only: nothing is sent anywhere.
#include <string>
#include <string_view>

#include "model/Enums.h"

namespace Tessaloom::Gorvex::Model {
class Player;
}

namespace Tessaloom::Gorvex::AnalyticsSystems {

class Analytics {
public:
    Analytics() = delete;

    // An error report: logged at error level with its group and message (the trace is kept
    // out of the log line to keep it readable).
    static void ReportError(std::string_view group, std::string_view message, std::string_view stacktrace);
    // The user profile after each save of the player: logged at information level.
    static void UpdateProfile(const Model::Player& player);

    // Gems found in a broken block: the amount, the player's gems mined in total and the
    // number of blocks that gave gems.
    static void ReportGemsMined(int amount, int fullAmount, int miningAmount);

    // A spec or mine building's saved state, reported before each save of its record; an
    // id outside the known buildings is logged as an error (its save still goes ahead).
    static void UpdateBuilding(std::string_view buildingId, int level);
    static void ReportBuildingBuilt(std::string_view buildingName);
    static void ReportBuildingLevelUp(std::string_view buildingName, int buildingLevel);
    static void ReportBuildingSpecLevelUp(std::string_view buildingName, std::string_view specName, int specLevel);
    static void ReportGatesOpened(std::string_view gatesName);
    // A tutorial step marked for analytics finished.
    static void ReportTutorialStageCompleted(std::string_view stepName);
    // The analytics key of a spec or mine building id; empty for an unknown id.
    static std::string_view BuildingKey(std::string_view buildingId);

    // Shop purchases paid with gems, and a gem pack bought from the not-enough-gems offer.
    static void ReportShopResourcePackBuy(Model::ResourceType resourceType, std::string_view productName);
    static void ReportPowerUpBuy(Model::PowerUpType powerUpType, int level, float value);
    static void ReportPopupMissingGemsBuy(std::string_view productName);
    // A rewarded offer or revival granted after a watched video ("adv") or for gems ("gems").
    static void ReportVideoRewardGet(std::string_view rewardName, Model::RewardType rewardGettingType);
    // A daily gift opened: its day in the cycle (1 to 3), what it gave, and gifts opened in total.
    static void ReportDailyBonusGet(int bonusDayNumber, Model::ResourceType resourceType, double resourceCount,
                                    int totalBonusCount);
    // A gem pack bought from the shop screen.
    static void ReportShopGemsPackBuy(std::string_view gemsPackName);

    // The parameter encodings: "dollar", "coin", "meat", "gems" and "adv", "gems"; another
    // value raises ArgumentOutOfRangeException ("resourceType", "rewardType").
    static std::string GetResourcesType(Model::ResourceType resourceType);
    static std::string GetRewardType(Model::RewardType rewardType);

    // Error reports made since the process started, for tests.
    static int ReportedErrorCount();
};

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
