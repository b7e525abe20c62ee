/*
 * Gathers named event parameters in one process-wide map and passes finished events, profiles and
 * errors to a replaceable back-end. A typed report fills the map, Send adds the play time, and
 * ReportEvent logs the event, hands it over and asks for a flush; scope guards then empty the map.
 * The map, the back-end, the enabled flag and the error count live together in State(). Publisher
 * reports bypass the map and the back-end and go straight to the shared service client, but the
 * same flag stops them.
 */
#include "analytics/Analytics.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "analytics/AbTestGroup.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "model/FaultReport.h"
#include "model/GameTime.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

namespace {

struct FacadeState {
    std::vector<std::pair<std::string, std::string>> mapping{
        {"AutoMineBuildingB", "meat_mine"},   {"AutoMineBuildingB_Zone1", "meat_mine_zone1"},
        {"AutoMineBuildingA", "dollar_mine"}, {"ShopB", "armory"},
        {"Shop_A", "taverna"},
        // The buildings of the later zones.
        {"AutoMineBuildingA_Zone1", "deep_dollar_mine"}, {"Shop_Forge", "forge"},
        {"AutoMineBuildingA_Zone2", "sawmill"},          {"Shop_Ridge", "ridge_camp"},
        {"AutoMineBuildingB_Zone3", "ridge_lodge"},      {"Shop_Shrine", "shrine"},
        {"AutoMineBuildingA_Zone4", "foundry"},
    };
    AnalyticsParameters parameters;
    // The default back-end binds to AnalyticsClient::Shared(), so the first use of State() also
    // obtains the shared client.
    std::unique_ptr<IAnalytics> impl = std::make_unique<RemoteAnalytics>();
    bool enabled = true;
    int reportedErrors = 0;
};

// Set up on first use and kept for the whole process.
FacadeState& State() {
    // A function-local static is built on the first call, so a fault reported during static
    // initialisation already finds a complete state.
    static FacadeState state;
    return state;
}

// The model's fault reports come here from before main(), so that every program with the
// facade (the game, and a test that builds a player alone) counts and sends them.
[[maybe_unused]] const bool kReportsModelFaults = (Model::SetFaultReporter(&Analytics::ReportError), true);

// Clears the shared map however the report ends: a failed encoding must not leave half an
// event behind for the next report to trip over.
struct ClearParametersOnExit {
    // Clearing an empty map does nothing, so the guard of a typed report and the one in the
    // ReportEvent it calls can both run.
    ~ClearParametersOnExit() { State().parameters.Clear(); }
};

// The attribute name of a building key's level.
std::string LevelAttribute(std::string_view key) { return std::string(key) + "_level"; }

std::string LevelText(int level) { return "level_" + std::to_string(level); }

// A profile number: rounded halves to even, written as a whole number.
AnalyticsValue WholeNumber(double value) {
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4.
    const double rounded = std::nearbyint(value);
    // Just under 2^63 (about 9.223e18), which keeps the cast to int64 in range. Larger values,
    // infinities and NaN are passed on as doubles.
    constexpr double kLimit = 9.2e18;
    if (std::isfinite(rounded) && std::fabs(rounded) < kLimit) return static_cast<std::int64_t>(rounded);
    return rounded;
}

// How a parameter reads in the log line of its event.
std::string LogText(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return Services::AnalyticsClient::EncodeValue(value);
}

// Gates named north, for example, are logged as: Analytics event gate_open: gate_name=north
void LogEvent(std::string_view message, const AnalyticsParameters& parameters) {
    std::string line = "Analytics event " + std::string(message) + ":";
    bool first = true;
    for (const auto& [name, value] : parameters.Items()) {
        // Every event carries the play time; the log keeps to what tells events apart.
        if (name == Analytics::Params::Playtime) continue;
        line += first ? " " : ", ";
        line += name + "=" + LogText(value);
        // Cleared only after a parameter is written, so skipping the play time leaves no stray
        // comma.
        first = false;
    }
    Engine::Log::Info(line);
}

// Adds the play time last and sends the event.
void Send(const char* eventName) {
    // Add throws on a repeated name, so a report must leave the play time to this function.
    State().parameters.Add(Analytics::Params::Playtime, Analytics::Playtime());
    Analytics::ReportEvent(eventName, true);
}

}  // namespace

// --- the parameter map

void AnalyticsParameters::Add(std::string name, AnalyticsValue value) {
    // Checked before the insertion, so a rejected name leaves the map as it was. The name is moved
    // only afterwards and can still be used in the message.
    if (Find(name))
        throw Engine::ArgumentException("An item with the same key has already been added. Key: " + name);
    items.emplace_back(std::move(name), std::move(value));
}

// A linear scan. The pointer leads into the vector, so it must not be kept across a later Add or
// Clear.
const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const {
    for (const auto& [key, value] : items)
        if (key == name) return &value;
    return nullptr;
}

// --- the back-ends

RemoteAnalytics::RemoteAnalytics(Services::AnalyticsClient& client) : client(client) {}

Services::AnalyticsValues RemoteAnalytics::UserProfile(const Model::Player& player, float playtime) {
    using A = Analytics::Attributes;
    const Model::Loot current = player.Resources();
    const Model::Loot total = player.TotalResources();
    return {
        {A::PayingUser, player.IsPayingUser()},
        {A::PurchasesCount, player.PurchasesCount()},
        {A::Playtime, WholeNumber(playtime)},
        {A::CurrentDollars, WholeNumber(current.Dollars)},
        {A::CurrentMeat, WholeNumber(current.Meat)},
        {A::CurrentCoins, WholeNumber(current.Coins)},
        {A::DollarsTotal, WholeNumber(total.Dollars)},
        {A::MeatsTotal, WholeNumber(total.Meat)},
        {A::CoinsTotal, WholeNumber(total.Coins)},
        {A::CurrentGems, player.HardMoney()},
        {A::BoughtGemsTotal, player.BoughtHardMoney()},
        {A::DeathCount, WholeNumber(player.DeathCount())},
        {A::AdvResurrectionCount, player.AdvResurrectionCount()},
        {A::BoughtResurrectionCount, player.BoughtResurrectionCount()},
        {A::AbTest, ToString(player.AbTestGroup())},
    };
}

void RemoteAnalytics::ReportUserProfile(const Model::Player& player) {
    // One clock reading serves both the play-time attribute and the report's stamp, so the two
    // agree.
    const float time = Gameplay::GameTime::Time();
    client.ReportProfile(Analytics::kGameSource, UserProfile(player, time), time);
}

void RemoteAnalytics::SendEventsBuffer() { client.SendEventsBuffer(); }

void RemoteAnalytics::ReportEvent(std::string_view message, const AnalyticsParameters& parameters) {
    client.ReportEvent(Analytics::kGameSource, message, parameters.Items(), Gameplay::GameTime::Time());
}

void RemoteAnalytics::ReportUserProfile(std::string_view buildingLevelName, std::int32_t buildingLevel) {
    client.ReportProfile(Analytics::kGameSource, {{std::string(buildingLevelName), buildingLevel}},
                         Gameplay::GameTime::Time());
}

void RemoteAnalytics::ReportError(std::string_view group, std::string_view message, std::string_view stacktrace) {
    client.ReportError(Analytics::kGameSource, group, message, stacktrace, Gameplay::GameTime::Time());
}

// --- the facade's state

const std::vector<std::pair<std::string, std::string>>& Analytics::MappingBuildIDToAnalyticKeyBuild() {
    return State().mapping;
}

// The match is exact: ShopB gives armory, while Shop_B gives an empty view. The view points into
// the table held by State(), not into a temporary.
std::string_view Analytics::BuildingKey(std::string_view buildingId) {
    for (const auto& [id, key] : State().mapping)
        if (id == buildingId) return key;
    return {};
}

AnalyticsParameters& Analytics::Parameters() { return State().parameters; }

// Needs no null check: State() starts with a back-end, and SetAnalyticsImpl turns null into one
// that reports nothing.
IAnalytics& Analytics::AnalyticsImpl() { return *State().impl; }

std::unique_ptr<IAnalytics> Analytics::SetAnalyticsImpl(std::unique_ptr<IAnalytics> impl) {
    if (!impl) impl = std::make_unique<DummyAnalytics>();
    // After the swap impl holds the previous back-end, which a caller can keep and pass back later
    // to restore it. If the caller drops it, references obtained earlier from AnalyticsImpl()
    // dangle.
    std::swap(State().impl, impl);
    return impl;
}

bool Analytics::Enabled() { return State().enabled; }

void Analytics::SetEnabled(bool value) { State().enabled = value; }

std::string Analytics::Playtime() {
    // Whole seconds, halves away from zero, like a fixed-point format with no digits.
    const double seconds = std::round(static_cast<double>(Gameplay::GameTime::Time()));
    // The profile rounds halves to even instead: at 2.5 seconds an event carries 3 and the profile
    // 2.
    return std::to_string(static_cast<long long>(seconds));
}

// --- events

void Analytics::ReportEvent(std::string_view message, bool immediately) {
    // Declared before the enabled check, so that a switched-off facade also drops the gathered
    // parameters and the next report starts with an empty map.
    ClearParametersOnExit clear;
    if (!Enabled()) return;
    LogEvent(message, Parameters());
    AnalyticsImpl().ReportEvent(message, Parameters());
    if (immediately) AnalyticsImpl().SendEventsBuffer();
}

void Analytics::ReportTutorialStageCompleted(std::string_view stepName) {
    // Covers a throw before ReportEvent sets up its own guard, for example from a repeated name in
    // Add. Each typed report below opens the same way.
    ClearParametersOnExit clear;
    Parameters().Add(Params::TutorialStep, std::string(stepName));
    Send(Events::TutorialFunnel);
}

void Analytics::ReportGatesOpened(std::string_view gatesName) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::GatesName, std::string(gatesName));
    Send(Events::GateOpen);
}

void Analytics::ReportBuildingBuilt(std::string_view buildingName) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::BuildingName, std::string(buildingName));
    Send(Events::BuildingBuilt);
}

void Analytics::ReportBuildingLevelUp(std::string_view buildingName, int buildingLevel) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::BuildingName, std::string(buildingName));
    // The level goes out as text, 3 as level_3, whereas the spec level in the next report is a
    // plain number.
    Parameters().Add(Params::BuildingLevel, LevelText(buildingLevel));
    Send(Events::BuildingLevelUp);
}

void Analytics::ReportBuildingSpecLevelUp(std::string_view buildingName, std::string_view specName, int specLevel) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::BuildingName, std::string(buildingName));
    Parameters().Add(Params::SpecName, std::string(specName));
    Parameters().Add(Params::SpecLevel, std::int32_t{specLevel});
    Send(Events::BuildingSpecLevelUp);
}

void Analytics::ReportDailyBonusGet(int bonusDayNumber, Model::ResourceType resourceType, double resourceCount,
                                    int totalBonusCount) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::BonusDayNumber, std::int32_t{bonusDayNumber});
    // An unknown type throws here, when the day number is already in the map; the guard then
    // removes it.
    Parameters().Add(Params::ResourceType, GetResourcesType(resourceType));
    Parameters().Add(Params::ResourceCount, resourceCount);
    Parameters().Add(Params::TotalBonusCount, std::int32_t{totalBonusCount});
    Send(Events::DailyBonusGet);
}

void Analytics::ReportVideoRewardGet(std::string_view rewardName, Model::RewardType rewardGettingType) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::RewardName, std::string(rewardName));
    Parameters().Add(Params::RewardGettingType, GetRewardType(rewardGettingType));
    Send(Events::VideoRewardGet);
}

void Analytics::ReportShopGemsPackBuy(std::string_view gemsPackName) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::GemsPackName, std::string(gemsPackName));
    Send(Events::ShopGemsPackBuy);
}

void Analytics::ReportShopResourcePackBuy(Model::ResourceType resourceType, std::string_view resourcePackName) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::ResourceType, GetResourcesType(resourceType));
    Parameters().Add(Params::ResourcePackName, std::string(resourcePackName));
    Send(Events::ShopResourcePackBuy);
}

void Analytics::ReportPopupMissingGemsBuy(std::string_view gemsPackName) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::GemsPackName, std::string(gemsPackName));
    Send(Events::PopupMissingGemsBuy);
}

void Analytics::ReportPowerUpBuy(Model::PowerUpType powerUpType, int level, float percent) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::PowerUpName, Model::PowerUpTypeExtensions::ToAnalyticsString(powerUpType));
    Parameters().Add(Params::PowerUpLevel, LevelText(level));
    // Passed on as the float it is, without rounding.
    Parameters().Add(Params::PowerupBonusPercent, percent);
    Send(Events::PowerupBuy);
}

void Analytics::ReportGemsMined(int amount, int fullAmount, int miningAmount) {
    ClearParametersOnExit clear;
    Parameters().Add(Params::GemsGet, std::int32_t{amount});
    Parameters().Add(Params::GemsPlayerCount, std::int32_t{fullAmount});
    Parameters().Add(Params::GemsTotalMinedCount, std::int32_t{miningAmount});
    Send(Events::GemsMined);
}

// --- profile and errors

void Analytics::UpdateProfile(const Model::Player& player) {
    if (!Enabled()) return;
    AnalyticsImpl().ReportUserProfile(player);
}

void Analytics::UpdateBuilding(std::string_view buildingId, int level) {
    const std::string_view key = BuildingKey(buildingId);
    // Looked up before the enabled check, so an unknown id is logged even while reporting is off.
    if (key.empty()) {
        Engine::Log::Error("Analytics knows no building with the id " + std::string(buildingId) +
                           "; give spec and mine buildings one of the known ids.");
        return;
    }
    if (!Enabled()) return;
    // AutoMineBuildingA at level 4 becomes the attribute dollar_mine_level with the number 4, not
    // the level_4 text that events carry.
    AnalyticsImpl().ReportUserProfile(LevelAttribute(key), level);
}

void Analytics::ReportError(std::string_view group, std::string_view message, std::string_view stacktrace) {
    // Counting and logging come before the enabled check, so errors still show while reporting is
    // off. The parameter map is not touched here, so a fault raised while an event is being
    // assembled leaves that event's parameters in place.
    ++State().reportedErrors;
    Engine::Log::Error(Model::FaultLogLine(group, message));
    if (!Enabled()) return;
    AnalyticsImpl().ReportError(group, message, stacktrace);
}

int Analytics::ReportedErrorCount() { return State().reportedErrors; }

// --- encodings

std::string Analytics::GetResourcesType(Model::ResourceType resourceType) {
    // There is no default label, so a compiler can warn about an enumerator added without an
    // encoding. A value that matches no case leaves the switch and reaches the throw.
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

// --- the publisher layer

void Analytics::ReportPublisherEvent(std::string_view eventName) {
    if (!Enabled()) return;
    Engine::Log::Info("Analytics publisher event " + std::string(eventName));
    // Uses the shared client directly, so a back-end replaced through SetAnalyticsImpl does not
    // affect publisher reports; only the enabled flag holds them back.
    auto& client = Services::AnalyticsClient::Shared();
    client.ReportEvent(kPublisherSource, eventName, {}, Gameplay::GameTime::Time());
    client.SendEventsBuffer();
}

void Analytics::UpdatePublisherProfile(std::string_view attribute, double value) {
    if (!Enabled()) return;
    // to_string writes six decimals, so 0.5 is logged as 0.500000, while the client is given the
    // double itself. Unlike the publisher event above, this update asks for no flush.
    Engine::Log::Info("Analytics publisher profile: " + std::string(attribute) + "=" + std::to_string(value));
    Services::AnalyticsClient::Shared().ReportProfile(kPublisherSource, {{std::string(attribute), value}},
                                                      Gameplay::GameTime::Time());
}

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
