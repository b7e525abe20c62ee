/*
 * Carries out the purchases behind the shop's products. A gem pack takes two steps: Purchase
 * starts it and puts up the blocker, then CompletePurchase grants the gems or OnPurchaseFailed
 * ends it, and both take the blocker down. Resource packs and power-ups finish within one call:
 * the balance is compared with the cost, then either the shop offers a gem pack and nothing is
 * charged, or the gems are deducted, the goods granted and the player saved.
 */
#include "meta/purchasing/ShopProducts.h"

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "config/FormulasConfig.h"
#include "meta/PlayerExtensions.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/SoundManager.h"
#include "meta/PriceManager.h"
#include "meta/purchasing/IPurchasePopups.h"
#include "meta/purchasing/IStorePurchases.h"
#include "meta/purchasing/Shop.h"
#include "model/Player.h"
#include "persistence/SaveManager.h"

namespace Tessaloom::Gorvex::Meta::Purchasing {

namespace {

void CloseBlocker() {
    if (auto* popups = IPurchasePopups::Current()) popups->ClosePurchaseBlocker();
}

// Touches nothing but the screen controller's popups, so it may outlive the product.
Engine::Routine CloseBlockerAfterLimit() {
    // The wait is not cancelled when the purchase ends sooner, so the close below may find no
    // blocker open, which ClosePurchaseBlocker ignores.
    co_await Engine::WaitForMilliseconds(IapShopProduct::kPurchaseBlockerMs);
    CloseBlocker();
}

// Without a live sound manager the purchase goes on silently.
void PlayGettingResources() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayGettingResources();
}

void PlayButtonClick() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();
}

}  // namespace

// --- gem packs

IapShopProduct::IapShopProduct(Engine::Scene& scene, const Configuration::IapProductInfo& info,
                               Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager)
    : scene(scene), info(info), playerResources(playerResources), saveManager(saveManager) {}

// Price and validity are set before the event fires, so listeners can already read both. A further
// call replaces the price and fires the event again.
void IapShopProduct::Initialize(std::string localizedPriceText) {
    localizedPrice = std::move(localizedPriceText);
    isValid = true;
    initialized.Invoke();
}

// Grants nothing itself: the gems come only with CompletePurchase.
void IapShopProduct::Purchase() {
    if (auto* purchases = IStorePurchases::Current()) purchases->PurchaseProduct(*this);
    if (auto* popups = IPurchasePopups::Current()) popups->ShowPurchaseBlocker();
    scene.StartRoutine(CloseBlockerAfterLimit());
}

// Adds the gems to the balance and to the running total of bought gems: a pack of 500 turns a
// balance of 40 into 540 and raises the total by 500. Nothing here remembers an earlier call, so
// it must run once per delivered purchase.
void IapShopProduct::CompletePurchase() {
    playerResources.SetIsPayingUser(true);
    playerResources.SetPurchasesCount(playerResources.PurchasesCount() + 1);
    playerResources.SetHardMoney(playerResources.HardMoney() + info.GemsAmount());
    playerResources.SetBoughtHardMoney(playerResources.BoughtHardMoney() + info.GemsAmount());
    PlayGettingResources();
    // Fires after the grant and before the save, so listeners see the new balance and the save
    // comes after whatever they change.
    purchaseComplete.Invoke();
    saveManager.SavePlayer();
    CloseBlocker();
}

// The player is left untouched, since Purchase changed nothing that would have to be undone.
void IapShopProduct::OnPurchaseFailed() { CloseBlocker(); }

// --- resource packs

InGameShopProduct::InGameShopProduct(Shop& shop, const Configuration::InGameProductInfo& info,
                                     Model::IPlayerResources& playerResources,
                                     Serialization::SaveManager& saveManager, const PriceManager& priceManager)
    : shop(shop), info(info), playerResources(playerResources), saveManager(saveManager), priceManager(priceManager) {}

double InGameShopProduct::ProductAmount() const {
    return priceManager.GetValueResourcePerGems(info.ProductType(), info.Cost());
}

// A balance equal to the cost is enough. Otherwise the shop offers a gem pack and the method
// returns with nothing charged or saved; if no pack covers the gap, the exception from
// FindLackingGemsOffer passes through to the caller.
void InGameShopProduct::Purchase() {
    if (playerResources.HardMoney() < info.Cost()) {
        shop.ShowLackingGemsOffer(info.Cost());
        PlayButtonClick();
        return;
    }
    playerResources.SetHardMoney(playerResources.HardMoney() - info.Cost());
    // The amount is computed at this moment from the current rate, not taken from what a card
    // showed earlier. The free part is not added.
    Meta::PlayerExtensions::AddResources(playerResources, Model::Loot(info.ProductType(), ProductAmount()));
    // One save after both changes, so the stored player has the lower gem balance together with
    // the resources.
    saveManager.SavePlayer();
    AnalyticsSystems::Analytics::ReportShopResourcePackBuy(info.ProductType(), info.AnalyticsProductName());
    PlayGettingResources();
}

// --- power-ups

PowerUpShopProduct::PowerUpShopProduct(Shop& shop, const Configuration::InGameUpgradableProductInfo& info,
                                       Model::IPlayerResources& playerResources,
                                       Serialization::SaveManager& saveManager)
    : shop(shop), info(info), playerResources(playerResources), saveManager(saveManager) {}

// Picks the upgrade by the configured type. The gems come from the playerResources given at
// construction while level and bonus go to the player passed in, so both must stand for the same
// player.
void PowerUpShopProduct::Purchase(Model::Player& player, const Configuration::FormulasConfig& formulasConfig) {
    using Model::PowerUpType;
    using Model::ResourceType;
    // There is no default case, so a compiler that checks enum switches can point out a new
    // power-up type without a branch; at run time such a value reaches the throw below.
    switch (info.ProductType()) {
        case PowerUpType::DollarsMining: return PowerUpResourcesMining(ResourceType::Dollars, player, formulasConfig);
        case PowerUpType::CoinsMining: return PowerUpResourcesMining(ResourceType::Coins, player, formulasConfig);
        case PowerUpType::MeatMining: return PowerUpResourcesMining(ResourceType::Meat, player, formulasConfig);
        case PowerUpType::GemsMining: return PowerUpResourcesMining(ResourceType::Gems, player, formulasConfig);
        case PowerUpType::BlocksAttack: return PowerUpPlayerBlockAttack(player, formulasConfig);
        case PowerUpType::EnemiesAttack: return PowerUpPlayerEnemyAttack(player, formulasConfig);
    }
    throw Engine::ArgumentOutOfRangeException("productType", "The shop sells no power-up " +
                                                                 std::to_string(static_cast<int>(info.ProductType())) + ".");
}

// The four resources share one purchase sequence and differ only in the row chosen by the switch.
// A new mining resource needs a row here and a case in Purchase.
void PowerUpShopProduct::PowerUpResourcesMining(Model::ResourceType resourceType, Model::Player& player,
                                                const Configuration::FormulasConfig& formulasConfig) {
    using Model::ResourceType;
    Model::PlayerStats& stats = player.PlayerStats();
    // One row per resource: the level in the player, the price, the factor and the bonus.
    struct Row {
        // Member pointers, so the row can be picked first and applied to the player and its stats
        // afterwards.
        std::int32_t (Model::Player::*level)() const;
        void (Model::Player::*setLevel)(std::int32_t);
        std::int32_t (*price)(int);
        float factor;
        void (Model::PlayerStats::*setBonus)(float);
        Model::PowerUpType type;
    };
    // Starts with null pointers; each case fills the whole row or throws, so none of them is
    // called unset.
    Row row{};
    switch (resourceType) {
        case ResourceType::Dollars:
            row = {&Model::Player::DollarsMiningPowerUpLevelFromShop, &Model::Player::SetDollarsMiningPowerUpLevelFromShop,
                   &Configuration::Formulas::DollarsPowerUpPrice, formulasConfig.DollarsMiningPowerUpK(),
                   &Model::PlayerStats::SetDollarsMiningPowerUpBonus, Model::PowerUpType::DollarsMining};
            break;
        case ResourceType::Coins:
            row = {&Model::Player::CoinsMiningPowerUpLevelFromShop, &Model::Player::SetCoinsMiningPowerUpLevelFromShop,
                   &Configuration::Formulas::CoinsPowerUpPrice, formulasConfig.CoinsMiningPowerUpK(),
                   &Model::PlayerStats::SetCoinsMiningPowerUpBonus, Model::PowerUpType::CoinsMining};
            break;
        case ResourceType::Meat:
            row = {&Model::Player::MeatMiningPowerUpLevelFromShop, &Model::Player::SetMeatMiningPowerUpLevelFromShop,
                   &Configuration::Formulas::MeatPowerUpPrice, formulasConfig.MeatMiningPowerUpK(),
                   &Model::PlayerStats::SetMeatMiningPowerUpBonus, Model::PowerUpType::MeatMining};
            break;
        case ResourceType::Gems:
            row = {&Model::Player::GemsMiningPowerUpLevelFromShop, &Model::Player::SetGemsMiningPowerUpLevelFromShop,
                   &Configuration::Formulas::GemsPowerUpPrice, formulasConfig.GemsMiningPowerUpK(),
                   &Model::PlayerStats::SetGemsMiningPowerUpBonus, Model::PowerUpType::GemsMining};
            break;
        default:
            throw Engine::ArgumentOutOfRangeException("resourceType", "No mining power-up for resource " +
                                                                          std::to_string(static_cast<int>(resourceType)) + ".");
    }
    // Read once before buying: the price depends on the level held now, and level + 1 below stays
    // the new level even after the setter has run.
    const std::int32_t level = (player.*row.level)();
    if (!BuyPowerUp(row.price(level))) return;
    (player.*row.setLevel)(level + 1);
    // The bonus is the full value for the new level and replaces the old one instead of adding to
    // it. With a factor of 0.1, going from level 2 to 3 sets 0.3.
    const float value = row.factor * static_cast<float>(level + 1);
    (stats.*row.setBonus)(value);
    // BuyPowerUp has saved already, but before the level and bonus changed; this save stores them.
    saveManager.SavePlayer();
    AnalyticsSystems::Analytics::ReportPowerUpBuy(row.type, level + 1, value);
}

// Follows the same sequence as the mining power-ups, with the level, price, factor and bonus of
// block damage. A refused purchase returns before the level or the bonus is touched.
void PowerUpShopProduct::PowerUpPlayerBlockAttack(Model::Player& player,
                                                  const Configuration::FormulasConfig& formulasConfig) {
    const std::int32_t level = player.AttackBlockPowerUpLevelFromShop();
    if (!BuyPowerUp(Configuration::Formulas::AttackBlockPowerUpPrice(level))) return;
    player.SetAttackBlockPowerUpLevelFromShop(level + 1);
    // Computed from the new level: a factor of 0.5 at level 0 gives 0.5 after the first purchase
    // and 1.0 after the second.
    const float value = formulasConfig.AttackBlockPowerUpK() * static_cast<float>(level + 1);
    player.PlayerStats().SetBlockPowerUpDamageBonus(value);
    saveManager.SavePlayer();
    AnalyticsSystems::Analytics::ReportPowerUpBuy(Model::PowerUpType::BlocksAttack, level + 1, value);
}

// The enemy counterpart of the block attack upgrade. It has its own level, so buying one changes
// neither the price nor the bonus of the other.
void PowerUpShopProduct::PowerUpPlayerEnemyAttack(Model::Player& player,
                                                  const Configuration::FormulasConfig& formulasConfig) {
    const std::int32_t level = player.AttackEnemyPowerUpLevelFromShop();
    if (!BuyPowerUp(Configuration::Formulas::AttackEnemyPowerUpPrice(level))) return;
    player.SetAttackEnemyPowerUpLevelFromShop(level + 1);
    const float value = formulasConfig.AttackEnemyPowerUpK() * static_cast<float>(level + 1);
    player.PlayerStats().SetEnemyPowerUpDamageBonus(value);
    saveManager.SavePlayer();
    AnalyticsSystems::Analytics::ReportPowerUpBuy(Model::PowerUpType::EnemiesAttack, level + 1, value);
}

// Callers must raise the level only when this returns true. With 100 gems, a cost of 100 succeeds
// and leaves 0, while a cost of 101 leaves the balance alone and offers a pack.
bool PowerUpShopProduct::BuyPowerUp(std::int32_t cost) {
    if (playerResources.HardMoney() < cost) {
        shop.ShowLackingGemsOffer(cost);
        PlayButtonClick();
        return false;
    }
    playerResources.SetHardMoney(playerResources.HardMoney() - cost);
    saveManager.SavePlayer();
    return true;
}

}  // namespace Tessaloom::Gorvex::Meta::Purchasing
