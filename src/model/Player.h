#pragma once
// The persistent economic state of one player, stored as one document.
#include <cstdint>
#include <string>
#include <vector>

#include "model/AbTestGroup.h"
#include "model/IPlayerResources.h"
#include "model/PlayerStats.h"
#include "model/Records.h"

namespace Tessaloom::Gorvex::Model {

struct DocumentRepair;

class Player final : public IPlayerResources {
public:
    // The object a stored document is read into: fields the document lacks keep these values.
    Player();
    // A new player: the given statistics, the obsolete balance of 50 gems (moved into the
    // wallet at the next launch that loads it) and everything else empty.
    explicit Player(const Model::PlayerStats& playerStats);
    Player(Player&&) = default;
    Player& operator=(Player&&) = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // --- wallet
    Loot Resources() const override { return resources; }
    // Increases of dollars, meat and coins are added to the lifetime totals; gems are not.
    void SetResources(const Loot& value) override;
    std::int32_t HardMoney() const override;
    // A negative value is reported as a fault (to analytics, see FaultReport.h) and stored as 0.
    void SetHardMoney(std::int32_t value) override;
    std::int32_t BoughtHardMoney() const override;
    void SetBoughtHardMoney(std::int32_t value) override { totalResources.Gems = value; }
    Loot TotalResources() const override { return totalResources; }
    bool IsPayingUser() const override { return isPayingUser; }
    void SetIsPayingUser(bool value) override { isPayingUser = value; }
    std::int32_t PurchasesCount() const override { return purchasesCount; }
    void SetPurchasesCount(std::int32_t value) override { purchasesCount = value; }
    Engine::Event<Loot>& ResourcesChanged() override { return resourcesChanged; }
    Engine::Event<std::int32_t>& HardMoneyChanged() override { return hardMoneyChanged; }

    // Moves the obsolete gem fields of old saves into the wallet and the totals.
    void CheckObsoleteHardMoney();

    // --- the rest of the stored state
    Model::GiftRewardedDTO& GiftRewardedDTO() { return giftRewardedDTO; }
    const Model::GiftRewardedDTO& GiftRewardedDTO() const { return giftRewardedDTO; }
    double DeathCount() const { return deathCount; }
    void SetDeathCount(double value) { deathCount = value; }
    std::int32_t AdvResurrectionCount() const { return advResurrectionCount; }
    void SetAdvResurrectionCount(std::int32_t value) { advResurrectionCount = value; }
    std::int32_t BoughtResurrectionCount() const { return boughtResurrectionCount; }
    void SetBoughtResurrectionCount(std::int32_t value) { boughtResurrectionCount = value; }
    const std::string& ActiveBlocksZoneId() const { return activeBlocksZoneId; }
    void SetActiveBlocksZoneId(std::string value) { activeBlocksZoneId = std::move(value); }
    std::vector<std::string>& ActiveMonsterZonesIds() { return activeMonsterZonesIds; }
    const std::vector<std::string>& ActiveMonsterZonesIds() const { return activeMonsterZonesIds; }
    Model::PlayerStats& PlayerStats() { return playerStats; }
    const Model::PlayerStats& PlayerStats() const { return playerStats; }
    std::int32_t TutorialStep() const { return tutorialStep; }
    void SetTutorialStep(std::int32_t value) { tutorialStep = value; }
    const std::vector<std::int32_t>& CompletedFreeTutorialSteps() const { return completedFreeTutorialSteps; }
    void SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) { completedFreeTutorialSteps = std::move(value); }
    float Damage() const { return playerStats.Damage(); }

    std::int32_t DollarsMiningPowerUpLevelFromShop() const { return dollarsMiningPowerUpLevelFromShop; }
    void SetDollarsMiningPowerUpLevelFromShop(std::int32_t value) { dollarsMiningPowerUpLevelFromShop = value; }
    std::int32_t MeatMiningPowerUpLevelFromShop() const { return meatMiningPowerUpLevelFromShop; }
    void SetMeatMiningPowerUpLevelFromShop(std::int32_t value) { meatMiningPowerUpLevelFromShop = value; }
    std::int32_t CoinsMiningPowerUpLevelFromShop() const { return coinsMiningPowerUpLevelFromShop; }
    void SetCoinsMiningPowerUpLevelFromShop(std::int32_t value) { coinsMiningPowerUpLevelFromShop = value; }
    std::int32_t GemsMiningPowerUpLevelFromShop() const { return gemsMiningPowerUpLevelFromShop; }
    void SetGemsMiningPowerUpLevelFromShop(std::int32_t value) { gemsMiningPowerUpLevelFromShop = value; }
    std::int32_t AttackEnemyPowerUpLevelFromShop() const { return attackEnemyPowerUpLevelFromShop; }
    void SetAttackEnemyPowerUpLevelFromShop(std::int32_t value) { attackEnemyPowerUpLevelFromShop = value; }
    std::int32_t AttackBlockPowerUpLevelFromShop() const { return attackBlockPowerUpLevelFromShop; }
    void SetAttackBlockPowerUpLevelFromShop(std::int32_t value) { attackBlockPowerUpLevelFromShop = value; }

    Model::AbTestGroup AbTestGroup() const { return abTestGroup; }
    void SetAbTestGroup(Model::AbTestGroup value) { abTestGroup = value; }
    // The most recent backpack uploads, oldest first.
    std::vector<Loot>& LastMinedResources() { return lastMinedResources; }
    const std::vector<Loot>& LastMinedResources() const { return lastMinedResources; }
    void SetLastMinedResources(std::vector<Loot> value) { lastMinedResources = std::move(value); }
    std::int32_t MinedHardMoney() const { return minedHardMoney; }
    void SetMinedHardMoney(std::int32_t value) { minedHardMoney = value; }
    std::int32_t MinedBlocksAmount() const { return minedBlocksAmount; }
    void SetMinedBlocksAmount(std::int32_t value) { minedBlocksAmount = value; }

    // The obsolete balances of old saves, for the migration's tests and the save format.
    std::int32_t ObsoleteHardMoney() const { return hardMoney; }
    std::int32_t ObsoleteBoughtHardMoney() const { return boughtHardMoney; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;

    Model::GiftRewardedDTO giftRewardedDTO;
    Loot resources;
    std::string activeBlocksZoneId;
    std::vector<std::string> activeMonsterZonesIds;
    Model::PlayerStats playerStats;
    std::int32_t tutorialStep = 0;
    std::vector<std::int32_t> completedFreeTutorialSteps;
    Loot totalResources;
    std::int32_t hardMoney = 0;
    bool isPayingUser = false;
    std::int32_t purchasesCount = 0;
    std::int32_t boughtHardMoney = 0;
    double deathCount = 0;
    std::int32_t advResurrectionCount = 0;
    std::int32_t boughtResurrectionCount = 0;
    std::int32_t dollarsMiningPowerUpLevelFromShop = 0;
    std::int32_t meatMiningPowerUpLevelFromShop = 0;
    std::int32_t coinsMiningPowerUpLevelFromShop = 0;
    std::int32_t gemsMiningPowerUpLevelFromShop = 0;
    std::int32_t attackEnemyPowerUpLevelFromShop = 0;
    std::int32_t attackBlockPowerUpLevelFromShop = 0;
    Model::AbTestGroup abTestGroup = Model::AbTestGroup::None;
    std::vector<Loot> lastMinedResources;
    std::int32_t minedHardMoney = 0;
    std::int32_t minedBlocksAmount = 0;

    Engine::Event<Loot> resourcesChanged;
    Engine::Event<std::int32_t> hardMoneyChanged;
};

// Whole gems of an amount: truncated toward zero, saturating at the 32-bit limits (NaN gives 0).
std::int32_t TruncateToInt32(double value);

}  // namespace Tessaloom::Gorvex::Model
