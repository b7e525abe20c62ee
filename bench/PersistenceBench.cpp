// Saving and loading the game's documents on the SQLite store on the local disk, per call:
// the player, a spawn zone's document and the autosave (the avatar's status and the clock).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "config/Formulas.h"
#include "config/GameConfig.h"
#include "content/GameConfigLoader.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/DocumentCodec.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "persistence/SaveManager.h"

namespace {

using namespace Tessaloom::Gorvex;

// An avatar as the autosave sees it: somewhere on the map with a part-filled backpack.
class Character final : public Serialization::ISaveableCharacter {
public:
    Engine::Event<>& OnStatusUpdated() override { return updated; }
    Model::CharacterStatus GetSaveData() const override {
        return Model::CharacterStatus(x, -7.25f, 318.5f, Model::BackpackDTO(Model::Loot(340.5, 27, 12, 1), 31));
    }
    float x = 12.5f;

private:
    Engine::Event<> updated;
};

// A scratch data directory with a store, the game clock and a save manager whose player has
// every field set and three uploads, and whose avatar is `character` when given.
class Fixture {
public:
    explicit Fixture(Serialization::ISaveableCharacter* character = nullptr) {
        Engine::Log::SetMinLevel(Engine::Log::Level::Warning);
        // The player is checked against the formulas' starting statistics as it loads.
        const Content::GameConfigLoadResult loaded = Content::LoadGameConfig(BenchSupport::ContentDir());
        if (!loaded.Ok()) throw std::runtime_error("the bundled data does not load");
        const Configuration::GameConfig& config = *loaded.assets->gameConfig;
        Configuration::Formulas::Setup(config.FormulasConfig(), config.SpecsConfig());
        std::string pattern = (std::filesystem::temp_directory_path() / "gorvex-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        store = std::make_unique<Engine::SqlitePreferenceStore>(dir);
        Model::Persistence::SetStore(store.get());
        Gameplay::GameTime::Attach(scene);
        const std::string document = R"({"giftRewardedDTO":{"timeOpen":-85000.5,"lastRewardedValue":1250.75,)"
            R"("currentDayIndex":2,"totalBonusCount":17},"resources":{"Dollars":123456.789,"Meat":9876.5,"Coins":4321.25,"Gems":87.0},)"
            R"("activeBlocksZoneId":"blocks_zone_03","activeMonsterZonesIds":["monsters_01","monsters_02"],)"
            R"("playerStats":{"maxHp":412.5,"damage":37.25,"enemyPowerUpDamageBonus":0.3,"blockPowerUpDamageBonus":0.2,)"
            R"("attackRechargeTime":0.85,"backpackSize":42,"movementSpeed":5.5,"critChance":0.12,"splashChance":0.08,)"
            R"("dollarsMiningBonus":0.1,"meatMiningBonus":0.2,"coinsMiningBonus":0.3,"gemsMiningBonus":0.4},)"
            R"("tutorialStep":12,"completedFreeTutorialSteps":[1,2,3,5],"totalResources":{"Dollars":500000.5,)"
            R"("Meat":40000.25,"Coins":20000.0,"Gems":300.0},"hardMoney":0,"isPayingUser":true,"purchasesCount":3,)"
            R"("boughtHardMoney":0,"deathCount":14.0,"advResurrectionCount":4,"boughtResurrectionCount":2,)"
            R"("dollarsMiningPowerUpLevelFromShop":1,"meatMiningPowerUpLevelFromShop":2,"coinsMiningPowerUpLevelFromShop":3,)"
            R"("gemsMiningPowerUpLevelFromShop":4,"attackEnemyPowerUpLevelFromShop":3,"attackBlockPowerUpLevelFromShop":2,)"
            R"("abTestGroup":2,"lastMinedResources":[{"Dollars":120.5,"Meat":30.0,"Coins":12.0,"Gems":1.0},)"
            R"({"Dollars":220.25,"Meat":0.0,"Coins":18.0,"Gems":0.0},{"Dollars":90.0,"Meat":45.5,"Coins":0.0,"Gems":2.0}],)"
            R"("minedHardMoney":25,"minedBlocksAmount":19})";
        store->Set("PlayerData", document);
        manager = std::make_unique<Serialization::SaveManager>(scene, character, 5000);
        manager->LoadPlayer();
    }
    ~Fixture() {
        manager.reset();
        Gameplay::GameTime::Detach(scene);
        Model::Persistence::SetStore(nullptr);
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string dir;
    Engine::Scene scene;
    std::unique_ptr<Engine::SqlitePreferenceStore> store;
    std::unique_ptr<Serialization::SaveManager> manager;
};

void BM_SavePlayer(benchmark::State& state) {
    Fixture fixture;
    Model::Player& player = *fixture.manager->Player();
    double step = 0;
    for (auto _ : state) {
        // A changed wallet each time, as after an upload.
        player.SetResources(player.Resources() + Model::Loot(1, 0, 0, 0));
        step += 1;
        fixture.manager->SavePlayer();
    }
    benchmark::DoNotOptimize(step);
}
BENCHMARK(BM_SavePlayer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadPlayer(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(&fixture.manager->LoadPlayer());
}
BENCHMARK(BM_LoadPlayer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A spawn zone's document as mining changes it: the default level's largest zone (24 cells)
// and one a hundred times as large.
void BM_SaveZoneDocument(benchmark::State& state) {
    Fixture fixture;
    Gameplay::Spawners::SpawnerZoneSaveData zone;
    const auto cells = static_cast<int>(state.range(0));
    for (int i = 0; i < cells; ++i) {
        // Every third cell mined and waiting to respawn, the rest standing.
        if (i % 3 == 0) zone.objects.push_back({"copper_ore", "", 1234.5f + static_cast<float>(i)});
        else zone.objects.push_back({"stone_ore", std::to_string(i % 6) + "_" + std::to_string(i / 6), 0});
    }
    float timer = 1000;
    for (auto _ : state) {
        zone.objects.front().timer = timer += 0.25f;
        Model::Persistence::SaveObj(zone, "BlocksZone_Quarry");
    }
}
BENCHMARK(BM_SaveZoneDocument)->Arg(24)->Arg(2400)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One autosave: the avatar's status and the game clock.
void BM_Autosave(benchmark::State& state) {
    Character character;
    Fixture fixture(&character);
    for (auto _ : state) {
        character.x += 0.125f;
        fixture.manager->SaveGame();
    }
}
BENCHMARK(BM_Autosave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
