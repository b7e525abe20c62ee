/*
 * Turns a default price, delay, reward or timer into the value the current test group should get.
 * Each getter asks Active() for the group's data and hands the default back unchanged when there
 * is none. The per-group table is filled once, in the constructor; Setup changes only the group
 * and the player, so a group that had no entry at construction stays on the defaults.
 */
#include "analytics/AbTest.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

using Model::Loot;

namespace {

bool IsTestGroup(AbTestGroup group) {
    return group == AbTestGroup::A || group == AbTestGroup::B || group == AbTestGroup::C;
}

std::int32_t TruncateToInt(float x) {
    // Out-of-range conversions are undefined behaviour; saturate instead (NaN gives 0).
    if (std::isnan(x)) return 0;
    // This is 2^31, which a float holds exactly. INT32_MAX itself has no exact float and would
    // round up to this value, hence the >= test.
    if (x >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

void WarnIfMissing(AbTestGroup group, const std::map<AbTestGroup, AbTestData>& tests) {
    if (IsTestGroup(group) && !tests.contains(group))
        Engine::Log::Warning("No A/B test data for group " + ToString(group) + ", the defaults apply");
}

}  // namespace

AbTest::AbTest(AbTestGroup testGroup, const std::vector<AbTestData>& testList, const Model::Player* player)
    : testGroup(testGroup), player(player) {
    for (const AbTestData& data : testList) tests.insert_or_assign(data.AbTestGroup(), data);
    WarnIfMissing(testGroup, tests);
}

void AbTest::Setup(AbTestGroup group, const Model::Player* newPlayer) {
    testGroup = group;
    player = newPlayer;
    WarnIfMissing(testGroup, tests);
}

const AbTestData* AbTest::Active() const {
    if (!IsTestGroup(testGroup)) return nullptr;
    auto it = tests.find(testGroup);
    return it == tests.end() ? nullptr : &it->second;
}

std::int32_t AbTest::GetPowerUpPriceInMarket(std::int32_t defaultPrice) const {
    const AbTestData* data = Active();
    if (!data) return defaultPrice;
    // The product is cut toward zero, not rounded: a price of 25 with a multiplier of 1.5 gives
    // 37.
    return TruncateToInt(data->PowerUpPriceMultiplier() * static_cast<float>(defaultPrice));
}

float AbTest::GetRewardedAdDelay(float defaultDelay) const {
    const AbTestData* data = Active();
    return data ? data->AdsButtonsDelayMultiplier() * defaultDelay : defaultDelay;
}

double AbTest::GetRewardedAdReward(double defaultValue, std::optional<Model::ResourceType> resourceType) const {
    const AbTestData* data = Active();
    if (!data) return defaultValue;
    const double multiplier = data->AdsRewardMultiplier();
    // Group C scales the average of the player's recent loot instead of the default: amounts of
    // 10, 20 and 30 with a multiplier of 2 give 40. Without a resource type, a player, recent loot
    // or a positive average, it falls through to the scaled default below.
    if (testGroup == AbTestGroup::C && resourceType && player) {
        const auto& recent = player->LastMinedResources();
        if (!recent.empty()) {
            Loot sum;
            for (const Loot& loot : recent) sum = sum + loot;
            const Loot average = sum / static_cast<float>(recent.size());
            const double amount = Model::LootExtensions::GetResource(average, *resourceType);
            if (amount > 0) return amount * multiplier;
        }
    }
    return defaultValue * multiplier;
}

float AbTest::GetBannerRewardMultiplier(float defaultMultiplier) const {
    const AbTestData* data = Active();
    // Here the group's value replaces the default; the other getters multiply.
    return data ? data->BannerRewardMultiplier() : defaultMultiplier;
}

float AbTest::GetBannerLifeTime(float defaultTime) const {
    const AbTestData* data = Active();
    return data ? data->BannerRewardTimerMultiplier() * defaultTime : defaultTime;
}

Loot AbTest::GetGatesUnlockPrice(const Loot& defaultPrice) const {
    const AbTestData* data = Active();
    return data ? defaultPrice * data->GatesUnlockPriceMultiplier() : defaultPrice;
}

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
