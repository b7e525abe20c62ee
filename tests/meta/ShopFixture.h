/*
 * Builds a working shop for tests from a list of gem pack sizes, on an in-memory store and a
 * clocked scene. Catalogue turns the sizes and any ready-made entries into a shop configuration,
 * and ShopWorld takes it through the formulas, the store, the saved player and the prices to the
 * shop. The order matters because each step uses what the former ones set up. The formulas and the
 * current store are set process-wide, so each new world sets them again, and only the store is
 * withdrawn at the end.
 */
#pragma once
// A shop over a saved player in a scene of its own, with gem packs of the given sizes.
#include <functional>
#include <memory>
#include <vector>

#include "config/Formulas.h"
#include "config/ShopConfig.h"
#include "engine/storage/PreferenceStore.h"
#include "meta/PriceManager.h"
#include "meta/purchasing/Shop.h"
#include "persistence/Persistence.h"
#include "persistence/SaveManager.h"
#include "support/GameFixtures.h"

namespace ShopTest {

using namespace Tessaloom::Gorvex;

inline Configuration::ShopConfig Catalogue(const std::vector<int>& packs,
                                           std::vector<Configuration::InGameProductInfo> resourcePacks = {},
                                           std::vector<Configuration::InGameUpgradableProductInfo> powerUps = {}) {
    Configuration::ShopConfig::Fields f;
    int n = 0;
    for (int gems : packs) {
        Configuration::IapProductInfo::Fields pack;
        // The counter rises here, before the price and the analytics name use it. The first pack
        // is thus gems_1 at 0.99 and the second gems_2 at 1.98, whatever their sizes.
        pack.productId = "gems_" + std::to_string(++n);
        pack.gemsAmount = gems;
        pack.priceAndroidUsd = 0.99 * n;
        pack.analyticsProductName = "pack_" + std::to_string(n);
        f.hardMoneyProducts.emplace_back(pack);
    }
    f.softMoneyProducts = std::move(resourcePacks);
    f.powerUpProducts = std::move(powerUps);
    return Configuration::ShopConfig(std::move(f));
}

struct ShopWorld {
    // `beforeShop` adds what the shop finds at construction (the store's controller).
    explicit ShopWorld(Configuration::ShopConfig catalogue, Configuration::PriceConfig rates = {},
                       const std::function<void(Engine::Scene&)>& beforeShop = {})
        : config(std::move(catalogue)), priceConfig(rates) {
        // The formulas keep references, so the configuration lives as long as the process.
        static const auto gameConfig = TestSupport::MakeTestGameConfig();
        // This replaces any formulas left by an earlier test. A test that wants its own must set
        // them after building the world.
        Configuration::Formulas::Setup(gameConfig->FormulasConfig(), gameConfig->SpecsConfig());
        // The cast gives the null pointer its type, so the overload that takes an A/B test is
        // chosen.
        Configuration::Formulas::Setup(static_cast<const AnalyticsSystems::AbTest*>(nullptr));
        // The store has to be in place before the save manager loads the player from it.
        Model::Persistence::SetStore(&store);
        saves = std::make_unique<Serialization::SaveManager>(world.scene, nullptr, 5000);
        player = &saves->LoadPlayer();
        if (beforeShop) beforeShop(world.scene);
        // The average is an empty Loot, so a rate always falls back to its floor from the price
        // configuration.
        prices = std::make_unique<Meta::PriceManager>(priceConfig, [] { return Model::Loot(); });
        shop = std::make_unique<Meta::Purchasing::Shop>(world.scene, config, *player, *saves, *prices);
    }
    // The shop goes first because it was given the player, the saves and the prices by reference.
    // The store is withdrawn last, before the member it points to is destroyed.
    ~ShopWorld() {
        shop.reset();
        saves.reset();
        world.scene.Clear();
        Model::Persistence::SetStore(nullptr);
    }

    TestSupport::ClockedScene world;
    Engine::MemoryPreferenceStore store;
    Configuration::ShopConfig config;
    Configuration::PriceConfig priceConfig;
    std::unique_ptr<Serialization::SaveManager> saves;
    // Not owned: it points to the player that the save manager returned, so it must not be used
    // once the saves are reset.
    Model::Player* player = nullptr;
    std::unique_ptr<Meta::PriceManager> prices;
    std::unique_ptr<Meta::Purchasing::Shop> shop;
};

}  // namespace ShopTest
