/*
 * Implements the rewarded offers: a base that times when an offer is available and when its button
 * may go, and derived offers that boost the avatar's damage or speed, or put resources or gems
 * into the backpack. The timing rests on availableAt and hideAt. Showing or hiding the button
 * parks availableAt at the largest time, so the offer stays in cooldown until StartCooldown sets a
 * real end. Each derived ApplyRewardCallback runs the base first, which charges gems, saves and
 * releases the button, and then gives its own reward.
 */
#include "meta/ads/RewardedAd.h"

#include <functional>

#include "analytics/AbTest.h"
#include "analytics/Analytics.h"
#include "config/IconsConfig.h"
#include "config/PriceConfig.h"
#include "config/RewardedAdsConfig.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/Character.h"
#include "meta/PriceManager.h"
#include "model/IPlayerResources.h"
#include "persistence/SaveManager.h"
#include "widgets/TextFormat.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {

namespace {

using Utils::Extensions::DoubleExtensions;

std::string FormatWithTimeout(const std::string& format, std::int32_t boostTimeout) {
    return UI::Common::FormatText(format, {std::to_string(boostTimeout)});
}

// The scene object behind a booster target, if it is one.
std::shared_ptr<Engine::LifeToken> TokenOf(Gameplay::Characters::ICharacterBooster& booster) {
    // The booster interface need not belong to an engine object, so the cast finds out at run
    // time. For any other target the token is null, and Gone then treats the target as still
    // there.
    if (const auto* object = dynamic_cast<const Engine::Object*>(&booster)) return object->Token();
    return nullptr;
}

bool Gone(const std::shared_ptr<Engine::LifeToken>& token) { return token && !token->alive; }

// Holds a booster factor for its time. The factor is taken back only while the avatar is still
// there; the offer stops this routine before it goes, so `active` outlives it.
Engine::Routine HoldBooster(bool& active, std::int32_t timeoutSeconds, std::shared_ptr<Engine::LifeToken> target,
                            std::function<void()> add, std::function<void()> remove) {
    active = true;
    add();
    // The seconds become a double before the multiplication, so a long boost cannot overflow
    // 32-bit arithmetic: 30 s gives 30000 ms.
    co_await Engine::WaitForMilliseconds(static_cast<double>(timeoutSeconds) * 1000.0);
    active = false;
    // The token is shared and was taken when the offer was built, so this check does not touch the
    // target, which may have been destroyed during the wait.
    if (!Gone(target)) remove();
}

// A missing icon gives a default sprite name; dereferencing the empty optional would be undefined
// behaviour.
Configuration::SpriteName OrEmpty(const std::optional<Configuration::SpriteName>& sprite) {
    return sprite ? *sprite : Configuration::SpriteName();
}

}  // namespace

// --- RewardedAd

RewardedAd::RewardedAd(Engine::Scene& scene, const Configuration::RewardedAdConfig& config,
                       Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager,
                       const AnalyticsSystems::AbTest& abTest)
    : scene(scene), config(config), playerResources(playerResources), saveManager(saveManager), abTest(abTest) {}

// The one clock for availableAt and hideAt: scene time in seconds, narrowed to float. Values from
// another clock must not be mixed in, or the comparisons in InCooldown and CanHide lose their
// meaning.
float RewardedAd::Now() const { return static_cast<float>(scene.GetTime().TimeSinceStart()); }

Configuration::SpriteName RewardedAd::PopupIcon() const { return config.Icon(); }
Configuration::SpriteName RewardedAd::ButtonIcon() const { return config.Icon(); }
std::string RewardedAd::Description() const { return config.Description(); }

// The end is exclusive: at exactly availableAt the offer is out of cooldown.
bool RewardedAd::InCooldown() const { return Now() < availableAt; }

void RewardedAd::ButtonShown() {
    // An offer whose button is up counts as in cooldown, so a caller that tests InCooldown does
    // not pick it again.
    availableAt = kLargestTime;
    // With a show time of 30 s, a button shown at 100 s may be hidden from 130 s on, unless the
    // popup is open then.
    hideAt = Now() + config.ShowTimeSec();
}

void RewardedAd::ButtonHidden() {
    // Hiding does not start the cooldown by itself; the offer stays unavailable until
    // StartCooldown is called.
    availableAt = kLargestTime;
    hideAt = kMostNegativeTime;
}

// The A/B test has the last word on the configured delay. If it gives 60 s at time 200, the offer
// is available again at 260.
void RewardedAd::StartCooldown() { availableAt = Now() + abTest.GetRewardedAdDelay(config.CooldownSec()); }

// After a reward hideAt is the most negative time, so the first condition holds at once and only
// an open popup still keeps the button.
bool RewardedAd::CanHide() const { return Now() >= hideAt && !offerOpened; }

void RewardedAd::ApplyRewardCallback(Model::RewardType rewardType) {
    // HardCost is virtual, so the price charged is that of the derived offer; a watched video
    // leaves the gems untouched.
    if (rewardType == Model::RewardType::Gems) playerResources.SetHardMoney(playerResources.HardMoney() - HardCost());
    // This save stores the charge before the derived offer has given its reward, so an offer that
    // changes the backpack saves again afterwards.
    saveManager.SavePlayer();
    // The button goes away at the next frame once the popup is closed.
    availableAt = kLargestTime;
    hideAt = kMostNegativeTime;
    AnalyticsSystems::Analytics::ReportVideoRewardGet(AnalyticsRewardedName(), rewardType);
}

// --- DamageBoosterRewardedAd

DamageBoosterRewardedAd::DamageBoosterRewardedAd(Engine::Scene& scene,
                                                 const Configuration::DamageBoosterRewardedAdConfig& config,
                                                 const Configuration::IconsConfig& iconsConfig,
                                                 const Configuration::PriceConfig& priceConfig,
                                                 Gameplay::Characters::ICharacterBooster& characterBooster,
                                                 Model::IPlayerResources& playerResources,
                                                 Serialization::SaveManager& saveManager,
                                                 const AnalyticsSystems::AbTest& abTest)
    : RewardedAd(scene, config, playerResources, saveManager, abTest),
      boosterConfig(config),
      iconsConfig(iconsConfig),
      priceConfig(priceConfig),
      characterBooster(characterBooster),
      boosterToken(TokenOf(characterBooster)) {}

// The boost routine writes to this offer's isBoostActive and its callbacks capture this, so it has
// to end before the members go.
DamageBoosterRewardedAd::~DamageBoosterRewardedAd() { boostRoutine.Stop(); }

std::int32_t DamageBoosterRewardedAd::HardCost() const { return priceConfig.GemsForRewardedAttack(); }
Configuration::SpriteName DamageBoosterRewardedAd::PopupIcon() const { return iconsConfig.ImageDamageBoost(); }
std::string DamageBoosterRewardedAd::Description() const {
    return FormatWithTimeout(config.Description(), boosterConfig.BoostTimeout());
}
std::string DamageBoosterRewardedAd::AnalyticsRewardedName() const { return config.AnalyticsRewardedName(); }
std::int32_t DamageBoosterRewardedAd::TimeOut() const { return boosterConfig.BoostTimeout(); }
float DamageBoosterRewardedAd::DamageMultiplexer() const { return boosterConfig.DamageMultiplexer(); }

void DamageBoosterRewardedAd::ApplyRewardCallback(Model::RewardType rewardType) {
    RewardedAd::ApplyRewardCallback(rewardType);
    // The boost time counts from here, after the base has charged and saved, and not from the
    // moment the button was shown.
    boostRoutine = scene.StartRoutine(Boost());
}

Engine::Routine DamageBoosterRewardedAd::Boost() {
    // The factor is read once and captured by value, so the removal passes the same number as the
    // addition even if the configuration answers differently by then.
    const float factor = boosterConfig.DamageMultiplexer();
    // Boost is no coroutine itself: it builds the callbacks and returns HoldBooster's routine.
    // They are passed by value, so they live on in that routine after this call has returned.
    return HoldBooster(isBoostActive, boosterConfig.BoostTimeout(), boosterToken,
                       [this, factor] { characterBooster.DamageAddMultiplexer(factor); },
                       [this, factor] { characterBooster.DamageRemoveMultiplexer(factor); });
}

// --- SpeedBoosterRewardedAd

SpeedBoosterRewardedAd::SpeedBoosterRewardedAd(Engine::Scene& scene,
                                               const Configuration::SpeedBoosterRewardedAdConfig& config,
                                               const Configuration::IconsConfig& iconsConfig,
                                               Gameplay::Characters::ICharacterBooster& characterBooster,
                                               Model::IPlayerResources& playerResources,
                                               const Configuration::PriceConfig& priceConfig,
                                               Serialization::SaveManager& saveManager,
                                               const AnalyticsSystems::AbTest& abTest)
    : RewardedAd(scene, config, playerResources, saveManager, abTest),
      boosterConfig(config),
      iconsConfig(iconsConfig),
      priceConfig(priceConfig),
      characterBooster(characterBooster),
      boosterToken(TokenOf(characterBooster)) {}

// As with the damage boost, the routine refers to this object's flag and captures, so it must not
// outlive the offer.
SpeedBoosterRewardedAd::~SpeedBoosterRewardedAd() { boostRoutine.Stop(); }

std::int32_t SpeedBoosterRewardedAd::HardCost() const { return priceConfig.GemsForRewardedSpeed(); }
Configuration::SpriteName SpeedBoosterRewardedAd::PopupIcon() const { return iconsConfig.ImageSpeedBoost(); }
// The configured text's line breaks are this platform's line separator already ("\n").
std::string SpeedBoosterRewardedAd::Description() const {
    return FormatWithTimeout(config.Description(), boosterConfig.BoostTimeout());
}
std::string SpeedBoosterRewardedAd::AnalyticsRewardedName() const { return config.AnalyticsRewardedName(); }
std::int32_t SpeedBoosterRewardedAd::BoostTimeout() const { return boosterConfig.BoostTimeout(); }
float SpeedBoosterRewardedAd::SpeedMultiplexer() const { return boosterConfig.SpeedMultiplexer(); }

void SpeedBoosterRewardedAd::ApplyRewardCallback(Model::RewardType rewardType) {
    RewardedAd::ApplyRewardCallback(rewardType);
    boostRoutine = scene.StartRoutine(Boost());
}

Engine::Routine SpeedBoosterRewardedAd::Boost() {
    // Held in a local for the same reason as the damage factor: adding and removing have to use
    // equal numbers for the speed to return to where it was.
    const float factor = boosterConfig.SpeedMultiplexer();
    return HoldBooster(isBoostActive, boosterConfig.BoostTimeout(), boosterToken,
                       [this, factor] { characterBooster.SpeedAddMultiplexer(factor); },
                       [this, factor] { characterBooster.SpeedRemoveMultiplexer(factor); });
}

// --- FillBackpackRewardedAd

FillBackpackRewardedAd::FillBackpackRewardedAd(Engine::Scene& scene, const Configuration::IconsConfig& iconsConfig,
                                               const Configuration::FillBackpackRewardedAdConfig& config,
                                               Serialization::SaveManager& saveManager,
                                               Gameplay::Characters::Backpack& backpack,
                                               Model::IPlayerResources& playerResources,
                                               const PriceManager& priceManager,
                                               const AnalyticsSystems::AbTest& abTest)
    : RewardedAd(scene, config, playerResources, saveManager, abTest),
      iconsConfig(iconsConfig),
      fillConfig(config),
      backpack(backpack),
      priceManager(priceManager) {}

// Shows the amount fixed by the last ButtonShown, the same number that ApplyRewardCallback hands
// to the backpack.
std::string FillBackpackRewardedAd::Info() const { return DoubleExtensions::ToStringShort(currentResourceValue); }
std::int32_t FillBackpackRewardedAd::HardCost() const {
    return priceManager.PriceConfig().GemsForRewardedFillBackpack();
}

bool FillBackpackRewardedAd::CanBeShown() const {
    // An empty-capacity backpack counts as full: there is nothing it could be filled with.
    if (backpack.MaxWeight() <= 0) return false;
    // The casts keep the fraction: a weight of 30 out of 100 gives 0.3. The limit itself still
    // qualifies, so with a limit of 0.3 this offer can be shown.
    const float fill = static_cast<float>(backpack.Weight()) / static_cast<float>(backpack.MaxWeight());
    return fill <= fillConfig.MaxBackpackFillToShow();
}

Configuration::SpriteName FillBackpackRewardedAd::PopupIcon() const {
    return OrEmpty(iconsConfig.GetBigResourceIcon(currentResourceType));
}
Configuration::SpriteName FillBackpackRewardedAd::ButtonIcon() const {
    return OrEmpty(iconsConfig.GetFillBackpackRewardedAdResourceIcon(currentResourceType));
}
std::string FillBackpackRewardedAd::AnalyticsRewardedName() const {
    // The resource type fills the placeholder in the configured name, so each type is reported
    // under its own name.
    return UI::Common::FormatText(config.AnalyticsRewardedName(),
                                  {AnalyticsSystems::Analytics::GetResourcesType(currentResourceType)});
}

void FillBackpackRewardedAd::ButtonShown() {
    RewardedAd::ButtonShown();
    const auto& order = fillConfig.RewardsTypesOrder();
    // The modulo keeps the index valid for the list as it is now: with three types, indices 0, 1
    // and 2 pick them in turn. An empty list would make it a division by zero, so the previous
    // type stays instead.
    if (!order.empty()) currentResourceType = order[static_cast<std::size_t>(resourceTypeIndex) % order.size()];
    // The configured number of gems is converted into an amount of this type once per showing, and
    // the A/B test may adjust it. Keeping the result means that a change in average upgrade prices
    // while the button is up does not alter the offer.
    currentResourceValue = abTest.GetRewardedAdReward(
        priceManager.GetValueResourcePerGems(currentResourceType, priceManager.PriceConfig().FillBackpackResourcesInGems()),
        currentResourceType);
}

void FillBackpackRewardedAd::ButtonHidden() {
    RewardedAd::ButtonHidden();
    const auto count = static_cast<std::int32_t>(fillConfig.RewardsTypesOrder().size());
    // The turn passes on at every hiding, whether or not the reward was taken; with three types
    // the index runs 0, 1, 2, 0. For an empty list count is 0 and the index falls back to 0.
    ++resourceTypeIndex;
    if (resourceTypeIndex >= count) resourceTypeIndex = 0;
}

void FillBackpackRewardedAd::ApplyRewardCallback(Model::RewardType rewardType) {
    RewardedAd::ApplyRewardCallback(rewardType);
    // The free weight is read at the moment of the grant, because the backpack's content may have
    // changed since the button appeared.
    backpack.AddResources(Model::Loot(currentResourceType, currentResourceValue), backpack.RemainingWeight(), true);
    // The base saved before this loot was added, so a second save has to follow.
    saveManager.SavePlayer();
}

// --- FillBackpackGemsRewardedAd

FillBackpackGemsRewardedAd::FillBackpackGemsRewardedAd(Engine::Scene& scene,
                                                       const Configuration::IconsConfig& iconsConfig,
                                                       const Configuration::FillBackpackGemsRewardedAdConfig& config,
                                                       Serialization::SaveManager& saveManager,
                                                       Gameplay::Characters::Backpack& backpack,
                                                       Model::IPlayerResources& playerResources,
                                                       const PriceManager& /*gems are given as they are, at no price*/,
                                                       const AnalyticsSystems::AbTest& abTest)
    : RewardedAd(scene, config, playerResources, saveManager, abTest),
      iconsConfig(iconsConfig),
      gemsConfig(config),
      backpack(backpack) {}

double FillBackpackGemsRewardedAd::CurrentResourceValue() const {
    // Worked out anew on each call, with no amount kept at ButtonShown. The button and the grant
    // agree as long as the configuration and the A/B test give the same answer both times.
    return abTest.GetRewardedAdReward(gemsConfig.GemsAmount(), Model::ResourceType::Gems);
}
std::string FillBackpackGemsRewardedAd::Info() const { return DoubleExtensions::ToStringShort(CurrentResourceValue()); }
Configuration::SpriteName FillBackpackGemsRewardedAd::PopupIcon() const {
    return OrEmpty(iconsConfig.GetBigResourceIcon(Model::ResourceType::Gems));
}
Configuration::SpriteName FillBackpackGemsRewardedAd::ButtonIcon() const {
    return OrEmpty(iconsConfig.GetFillBackpackRewardedAdResourceIcon(Model::ResourceType::Gems));
}
std::string FillBackpackGemsRewardedAd::AnalyticsRewardedName() const {
    // This offer has a single resource, so the placeholder gets a fixed word where the other
    // backpack offer looks up its current type.
    return UI::Common::FormatText(config.AnalyticsRewardedName(), {"gems"});
}

void FillBackpackGemsRewardedAd::ApplyRewardCallback(Model::RewardType rewardType) {
    RewardedAd::ApplyRewardCallback(rewardType);
    // The gems go into the backpack like other loot and are not added to the player's hard money
    // here.
    backpack.AddResources(Model::Loot(Model::ResourceType::Gems, CurrentResourceValue()), backpack.RemainingWeight(),
                          true);
    // Needed after the base's save for the same reason as in the resource offer: the gems were
    // added only after it.
    saveManager.SavePlayer();
}

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
