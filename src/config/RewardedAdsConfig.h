/*
 * Holds the settings of rewarded offers as plain data that is read-only through its accessors.
 * Each class takes its values at construction, mostly bundled in a Fields struct that is filled
 * first and moved in, and afterwards hands them out by value or const reference. RewardedAdsConfig
 * sits on top: it owns the general timings, one multiply-loot block and two lists of offers. Those
 * lists hold pointers to the common base, so a reader has to find out the concrete kind before it
 * can reach the extra values.
 */
#pragma once
// Rewarded offers: the scheduler's settings, the two placements and the offer kinds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "engine/core/Math.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Configuration {

// Base of every offer; the concrete kind decides which offer is built.
class RewardedAdConfig {
public:
    // The part shared by the offer kinds, open for a loader to fill field by field and closed once
    // moved into an offer.
    struct Fields {
        float cooldownSec = 0;
        float showTimeSec = 0;
        SpriteName icon;
        Engine::Color iconColor = Engine::Color::White();
        std::string description;  // for the boosters a format whose {0} receives boostTimeout
        std::string analyticsRewardedName;
    };

    // Makes the hierarchy polymorphic, so a base pointer from the lists can be tested with
    // dynamic_cast and an offer can be destroyed through it.
    virtual ~RewardedAdConfig() = default;

    float CooldownSec() const { return base.cooldownSec; }
    float ShowTimeSec() const { return base.showTimeSec; }
    const SpriteName& Icon() const { return base.icon; }
    const Engine::Color& IconColor() const { return base.iconColor; }
    const std::string& Description() const { return base.description; }
    const std::string& AnalyticsRewardedName() const { return base.analyticsRewardedName; }

protected:
    // Protected, so a bare base cannot be built on its own; an offer is created as one of the
    // derived kinds.
    explicit RewardedAdConfig(Fields base) : base(std::move(base)) {}

private:
    Fields base;
};

// Adds a factor and a timeout to the common fields. It shares no type with the speed booster
// beyond the base, although both have a BoostTimeout, so code handling the two must treat them
// separately.
class DamageBoosterRewardedAdConfig : public RewardedAdConfig {
public:
    DamageBoosterRewardedAdConfig(Fields base, float damageMultiplexer, std::int32_t boostTimeout)
        : RewardedAdConfig(std::move(base)), damageMultiplexer(damageMultiplexer), boostTimeout(boostTimeout) {}
    float DamageMultiplexer() const { return damageMultiplexer; }
    std::int32_t BoostTimeout() const { return boostTimeout; }

private:
    float damageMultiplexer;
    std::int32_t boostTimeout;
};

class SpeedBoosterRewardedAdConfig : public RewardedAdConfig {
public:
    SpeedBoosterRewardedAdConfig(Fields base, float speedMultiplexer, std::int32_t boostTimeout)
        : RewardedAdConfig(std::move(base)), speedMultiplexer(speedMultiplexer), boostTimeout(boostTimeout) {}
    float SpeedMultiplexer() const { return speedMultiplexer; }
    std::int32_t BoostTimeout() const { return boostTimeout; }

private:
    float speedMultiplexer;
    std::int32_t boostTimeout;
};

// Takes the resource types by value and moves them in, so the caller's list is copied only if it
// was not handed over.
class FillBackpackRewardedAdConfig : public RewardedAdConfig {
public:
    FillBackpackRewardedAdConfig(Fields base, float maxBackpackFillToShow, float lootMultiplier,
                                 std::vector<Model::ResourceType> rewardsTypesOrder)
        : RewardedAdConfig(std::move(base)),
          maxBackpackFillToShow(maxBackpackFillToShow),
          lootMultiplier(lootMultiplier),
          rewardsTypesOrder(std::move(rewardsTypesOrder)) {}
    float MaxBackpackFillToShow() const { return maxBackpackFillToShow; }
    float LootMultiplier() const { return lootMultiplier; }
    const std::vector<Model::ResourceType>& RewardsTypesOrder() const { return rewardsTypesOrder; }

private:
    float maxBackpackFillToShow;
    float lootMultiplier;
    // Kept exactly as given, with order, repeats and emptiness preserved; nothing is sorted or
    // filtered here.
    std::vector<Model::ResourceType> rewardsTypesOrder;
};

class FillBackpackGemsRewardedAdConfig : public RewardedAdConfig {
public:
    FillBackpackGemsRewardedAdConfig(Fields base, std::int32_t gemsAmount)
        : RewardedAdConfig(std::move(base)), gemsAmount(gemsAmount) {}
    std::int32_t GemsAmount() const { return gemsAmount; }

private:
    std::int32_t gemsAmount;
};

// elementsAmount is stored beside the list and not computed from it, so it can differ from
// configs.size(); read the size from the list itself when indexing.
struct RewardedAdConfigData {
    std::uint32_t elementsAmount = 0;
    // Pointers to const let several holders share one offer without copying or changing it, and
    // avoid slicing the derived kinds down to the base.
    std::vector<std::shared_ptr<const RewardedAdConfig>> configs;
};

// Not derived from RewardedAdConfig, so it has no icon, description or cooldown and cannot be put
// in the offer lists.
class MultiplyLootRewardedAdConfig {
public:
    struct Fields {
        std::int32_t delayBeforeOfferMs = 0;
        std::int32_t minShowAfter = 0;
        std::int32_t maxShowAfter = 0;
        float minBackpackFillToShow = 0;
        float hideBannerAfterSec = 0;
        std::string analyticsRewardedName;
    };

    // Needed so that RewardedAdsConfig::Fields can be default-constructed with this block inside
    // it; its numbers are then all 0 and its name empty.
    MultiplyLootRewardedAdConfig() = default;
    explicit MultiplyLootRewardedAdConfig(Fields fields) : fields(std::move(fields)) {}

    std::int32_t DelayBeforeOfferMs() const { return fields.delayBeforeOfferMs; }
    std::int32_t MinShowAfter() const { return fields.minShowAfter; }
    std::int32_t MaxShowAfter() const { return fields.maxShowAfter; }
    float MinBackpackFillToShow() const { return fields.minBackpackFillToShow; }
    float HideBannerAfterSec() const { return fields.hideBannerAfterSec; }
    const std::string& AnalyticsRewardedName() const { return fields.analyticsRewardedName; }

private:
    Fields fields;
};

class RewardedAdsConfig {
public:
    struct Fields {
        std::int32_t initializedAfterTutorialStep = 0;
        float delayBeforeInitialized = 0;
        float rewardedAdRefreshPeriod = 0;
        float delayPlayBonusAppearanceSound = 0;
        float rewardedAdButtonCooldown = 0;
        // The namespace is spelled out because the enclosing class has an accessor of the same
        // name, which would otherwise hide the type. The accessor's return type is qualified for
        // the same reason.
        Configuration::MultiplyLootRewardedAdConfig multiplyLootRewardedAdConfig;
        RewardedAdConfigData rewardedAdResourcesData;
        RewardedAdConfigData rewardedAdSpecsData;
    };

    RewardedAdsConfig() = default;
    explicit RewardedAdsConfig(Fields fields) : fields(std::move(fields)) {}

    std::int32_t InitializedAfterTutorialStep() const { return fields.initializedAfterTutorialStep; }
    float DelayBeforeInitialized() const { return fields.delayBeforeInitialized; }
    float RewardedAdRefreshPeriod() const { return fields.rewardedAdRefreshPeriod; }
    float DelayPlayBonusAppearanceSound() const { return fields.delayPlayBonusAppearanceSound; }
    float RewardedAdButtonCooldown() const { return fields.rewardedAdButtonCooldown; }
    const Configuration::MultiplyLootRewardedAdConfig& MultiplyLootRewardedAdConfig() const {
        return fields.multiplyLootRewardedAdConfig;
    }
    // Refers to the list inside this object, so the reference must not outlive the config; copy a
    // shared_ptr to keep a single offer longer.
    const std::vector<std::shared_ptr<const RewardedAdConfig>>& RewardedAdResourcesConfigs() const {
        return fields.rewardedAdResourcesData.configs;
    }
    const std::vector<std::shared_ptr<const RewardedAdConfig>>& RewardedAdSpecsConfigs() const {
        return fields.rewardedAdSpecsData.configs;
    }
    std::uint32_t RewardedAdResourcesElementsAmount() const { return fields.rewardedAdResourcesData.elementsAmount; }
    std::uint32_t RewardedAdSpecsElementsAmount() const { return fields.rewardedAdSpecsData.elementsAmount; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
