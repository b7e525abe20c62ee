#pragma once
// The game's analytics: one process-wide facade that every report goes through. It fills one
// shared parameter map, hands the event to the back-end, has the back-end send its buffer at
// once and clears the map. Main thread only; a report must not start while another one is
// being assembled.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "services/analytics/AnalyticsClient.h"

namespace Tessaloom::Gorvex::Model {
class Player;
}

namespace Tessaloom::Gorvex::AnalyticsSystems {

using AnalyticsValue = Services::AnalyticsValue;

// An event's parameters in the order they were added. Adding a name twice is a programming
// error (ArgumentException).
class AnalyticsParameters {
public:
    void Add(std::string name, AnalyticsValue value);
    void Clear() { items.clear(); }
    bool Empty() const { return items.empty(); }
    std::size_t Size() const { return items.size(); }
    // Null when the name was not added.
    const AnalyticsValue* Find(std::string_view name) const;
    const Services::AnalyticsValues& Items() const { return items; }

private:
    Services::AnalyticsValues items;
};

// Where the facade's reports go.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // The full user profile built from the player.
    virtual void ReportUserProfile(const Model::Player& player) = 0;
    virtual void SendEventsBuffer() = 0;
    virtual void ReportEvent(std::string_view message, const AnalyticsParameters& parameters) = 0;
    // A profile update of one number attribute.
    virtual void ReportUserProfile(std::string_view buildingLevelName, std::int32_t buildingLevel) = 0;
    virtual void ReportError(std::string_view group, std::string_view message, std::string_view stacktrace) = 0;
};

// Forwards to the analytics service client, stamping each report with the game clock.
class RemoteAnalytics final : public IAnalytics {
public:
    // The client must outlive this object.
    explicit RemoteAnalytics(Services::AnalyticsClient& client = Services::AnalyticsClient::Shared());

    // The profile's attributes for a play time in seconds: whole numbers rounded halves to even.
    static Services::AnalyticsValues UserProfile(const Model::Player& player, float playtime);

    void ReportUserProfile(const Model::Player& player) override;
    void SendEventsBuffer() override;
    void ReportEvent(std::string_view message, const AnalyticsParameters& parameters) override;
    void ReportUserProfile(std::string_view buildingLevelName, std::int32_t buildingLevel) override;
    void ReportError(std::string_view group, std::string_view message, std::string_view stacktrace) override;

private:
    Services::AnalyticsClient& client;
};

// Reports nothing.
class DummyAnalytics final : public IAnalytics {
public:
    void ReportUserProfile(const Model::Player&) override {}
    void SendEventsBuffer() override {}
    void ReportEvent(std::string_view, const AnalyticsParameters&) override {}
    void ReportUserProfile(std::string_view, std::int32_t) override {}
    void ReportError(std::string_view, std::string_view, std::string_view) override {}
};

class Analytics {
public:
    Analytics() = delete;

    struct Events {
        static constexpr const char* LevelStart = "level_start";
        static constexpr const char* TutorialFunnel = "tutorial_complete";
        static constexpr const char* GateOpen = "gate_open";
        static constexpr const char* BuildingBuilt = "building_built";
        static constexpr const char* VideoRewardGet = "video_reward_get";
        static constexpr const char* DailyBonusGet = "daily_bonus_get";
        static constexpr const char* BuildingSpecLevelUp = "building_spec_levelup";
        static constexpr const char* BuildingLevelUp = "building_levelup";
        static constexpr const char* ShopResourcePackBuy = "shop_resource_pack_buy";
        static constexpr const char* ShopGemsPackBuy = "shop_gems_pack_buy";
        static constexpr const char* PopupMissingGemsBuy = "popup_missing_gems_buy";
        static constexpr const char* PowerupBuy = "powerup_buy";
        static constexpr const char* GemsMined = "gems_mined";
    };
    struct Params {
        static constexpr const char* SpecName = "spec_name";
        static constexpr const char* Cash = "Cash";
        static constexpr const char* Meat = "Meat";
        static constexpr const char* Coins = "Coins";
        static constexpr const char* IsWin = "is_win";
        static constexpr const char* Level = "level";
        static constexpr const char* GatesName = "gate_name";
        static constexpr const char* TutorialStep = "tutorial_step";
        static constexpr const char* Playtime = "playtime";
        static constexpr const char* BuildingName = "building_name";
        static constexpr const char* BuildingLevel = "building_level";
        static constexpr const char* SpecLevel = "spec_level";
        static constexpr const char* BonusDayNumber = "bonus_day_number";
        static constexpr const char* ResourceType = "resource_type";
        static constexpr const char* ResourceCount = "resource_count";
        static constexpr const char* TotalBonusCount = "total_bonus_count";
        static constexpr const char* RewardName = "reward_name";
        static constexpr const char* RewardGettingType = "reward_getting_type";
        static constexpr const char* ResourcePackName = "resource_pack_name";
        static constexpr const char* GemsPackName = "gems_pack_name";
        static constexpr const char* PowerUpName = "powerup_name";
        static constexpr const char* PowerUpLevel = "powerup_level";
        static constexpr const char* PowerupBonusPercent = "powerup_bonus_percent";
        static constexpr const char* GemsGet = "gems_get";
        static constexpr const char* GemsPlayerCount = "gems_player_count";
        static constexpr const char* GemsTotalMinedCount = "total_gems_mined_count";
    };
    struct Attributes {
        static constexpr const char* PayingUser = "paying_user";
        static constexpr const char* PurchasesCount = "purchases_count";
        static constexpr const char* Playtime = "playtime";
        static constexpr const char* CurrentDollars = "current_dollars";
        static constexpr const char* CurrentMeat = "current_meats";
        static constexpr const char* CurrentCoins = "current_coins";
        static constexpr const char* DollarsTotal = "dollars_total";
        static constexpr const char* MeatsTotal = "meats_total";
        static constexpr const char* CoinsTotal = "coins_total";
        static constexpr const char* BoughtGemsTotal = "bought_gems_total";
        static constexpr const char* CurrentGems = "current_gems";
        static constexpr const char* DeathCount = "death_count";
        static constexpr const char* AdvResurrectionCount = "adv_resurrection_count";
        static constexpr const char* BoughtResurrectionCount = "bought_resurrection_count";
        static constexpr const char* TavernaLevel = "taverna_level";
        static constexpr const char* DollarMineLevel = "dollar_mine_level";
        static constexpr const char* MeatMineLevel = "meat_mine_level";
        static constexpr const char* MeatMineZone1Level = "meat_mine_zone1_level";
        static constexpr const char* ArmoryLevel = "armory_level";
        static constexpr const char* AbTest = "ab_test";
    };
    // Sources of the service client's lines: the game's own reports and the publisher layer's.
    static constexpr const char* kGameSource = "game";
    static constexpr const char* kPublisherSource = "publisher";

    // Building id to the building's analytics key, in the order the table was filled.
    static const std::vector<std::pair<std::string, std::string>>& MappingBuildIDToAnalyticKeyBuild();
    // The analytics key of a spec or mine building id; empty for an unknown id.
    static std::string_view BuildingKey(std::string_view buildingId);

    // The one map the event being built fills; empty between reports.
    static AnalyticsParameters& Parameters();
    static IAnalytics& AnalyticsImpl();
    // Replaces the back-end (tests, or a build without analytics) and returns the old one.
    static std::unique_ptr<IAnalytics> SetAnalyticsImpl(std::unique_ptr<IAnalytics> impl);
    // The master switch: while it is off nothing reaches the back-end or the service client.
    static bool Enabled();
    static void SetEnabled(bool value);
    // The game clock's play time in whole seconds, as event parameters carry it.
    static std::string Playtime();

    // Sends the event with the parameters gathered so far, then clears them.
    static void ReportEvent(std::string_view message, bool immediately);

    static void ReportTutorialStageCompleted(std::string_view stepName);
    static void ReportGatesOpened(std::string_view gatesName);
    static void ReportBuildingBuilt(std::string_view buildingName);
    static void ReportBuildingLevelUp(std::string_view buildingName, int buildingLevel);
    static void ReportBuildingSpecLevelUp(std::string_view buildingName, std::string_view specName, int specLevel);
    // A daily gift opened: its day in the cycle (1 to 3), what it gave, and gifts opened in total.
    static void ReportDailyBonusGet(int bonusDayNumber, Model::ResourceType resourceType, double resourceCount,
                                    int totalBonusCount);
    // A rewarded offer or revival granted after a watched video ("adv") or for gems ("gems").
    static void ReportVideoRewardGet(std::string_view rewardName, Model::RewardType rewardGettingType);
    static void ReportShopGemsPackBuy(std::string_view gemsPackName);
    static void ReportShopResourcePackBuy(Model::ResourceType resourceType, std::string_view resourcePackName);
    static void ReportPopupMissingGemsBuy(std::string_view gemsPackName);
    static void ReportPowerUpBuy(Model::PowerUpType powerUpType, int level, float percent);
    // Gems found in a broken block: the amount, the player's gems mined in total and the
    // number of blocks that gave gems.
    static void ReportGemsMined(int amount, int fullAmount, int miningAmount);

    // The user profile after each save of the player.
    static void UpdateProfile(const Model::Player& player);
    // A spec or mine building's level, reported before each save of its record. An id outside
    // the known buildings is logged as an error and reports nothing; the save still goes ahead.
    static void UpdateBuilding(std::string_view buildingId, int level);
    // Counted and logged, then sent while enabled. The model's faults come here too: the
    // facade is the model's fault reporter (model/FaultReport.h).
    static void ReportError(std::string_view group, std::string_view message, std::string_view stacktrace);

    // The parameter encodings: "dollar", "coin", "meat", "gems" and "adv", "gems"; another
    // value raises ArgumentOutOfRangeException ("resourceType", "rewardType").
    static std::string GetResourcesType(Model::ResourceType resourceType);
    static std::string GetRewardType(Model::RewardType rewardType);

    // The publisher layer's own events (play-time and ad achievements) and profile
    // attributes ("PlayTime", "Rewarded Density", "Inter Density"), sent straight to the
    // service client under the publisher's source.
    static void ReportPublisherEvent(std::string_view eventName);
    static void UpdatePublisherProfile(std::string_view attribute, double value);

    // Error reports made since the process started, for tests.
    static int ReportedErrorCount();
};

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
