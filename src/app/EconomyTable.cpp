/*
 * Prints the game's balance as CSV, computed by the same Formulas code for every row.
 * RunEconomyTable loads the content and writes the text; EconomyTableCsv sets up the shared state
 * of Formulas, walks the levels and then withdraws the A/B group. Formulas must be set up before
 * the first price or value is asked for.
 */
#include "app/EconomyTable.h"

#include <cstdio>

#include "analytics/AbTest.h"
#include "app/CommandLine.h"
#include "config/FloatText.h"
#include "config/Formulas.h"
#include "content/GameConfigLoader.h"
#include "engine/core/Log.h"

namespace Gorvex::App {

using namespace Tessaloom::Gorvex;
using Configuration::Formulas;
using Configuration::ShortestText;

std::string EconomyTableCsv(const Configuration::GameConfig& config) {
    Formulas::Setup(config.FormulasConfig(), config.SpecsConfig());
    const AnalyticsSystems::AbTest noGroup(AnalyticsSystems::AbTestGroup::None, config.AbTests());
    Formulas::Setup(&noGroup);

    const auto& specs = config.SpecsConfig();
    const int maxBuildingLevel = specs.MaxBuildingsLevel();
    // With 5 spec levels per building level and 10 building levels this is 50, so each spec gets
    // 51 levels times 10 buildings, or 510 rows.
    const int maxLevel = specs.SpecLevelsPerBuildingLevel() * maxBuildingLevel;

    std::string csv = "spec,level,buildingLevel,value,viewValue,priceDollars,priceMeat,priceCoins\n";
    // Relies on SpecType running without gaps from 0 to MeatMineCapacity; a type placed after that
    // one would be left out.
    for (int t = 0; t <= static_cast<int>(Model::SpecType::MeatMineCapacity); ++t) {
        const auto type = static_cast<Model::SpecType>(t);
        const std::string name = Model::ToString(type);
        for (int level = 0; level <= maxLevel; ++level)
            for (int building = 1; building <= maxBuildingLevel; ++building) {
                const Model::Loot price = Formulas::SpecPrice(type, level, building);
                csv += name + ',' + std::to_string(level) + ',' + std::to_string(building) + ',' +
                       ShortestText(Formulas::SpecValue(type, level, building)) + ',' +
                       ShortestText(Formulas::SpecViewValue(type, level, building)) + ',' +
                       ShortestText(price.Dollars) + ',' + ShortestText(price.Meat) + ',' +
                       ShortestText(price.Coins) + '\n';
            }
    }
    // The blank line and second header start a separate table with its own columns.
    csv += "\npowerUp,level,price\n";
    for (int t = 0; t <= static_cast<int>(Model::PowerUpType::EnemiesAttack); ++t) {
        const auto type = static_cast<Model::PowerUpType>(t);
        for (int level = 0; level <= 20; ++level)
            csv += Model::ToString(type) + ',' + std::to_string(level) + ',' +
                   std::to_string(Formulas::PowerUpPrice(type, level)) + '\n';
    }
    // Formulas was given the address of the local noGroup, so it is withdrawn before that object
    // ends.
    Formulas::Setup(nullptr);
    return csv;
}

int RunEconomyTable(const Options& options) {
    Engine::Log::SetMinLevel(options.logLevel);
    const Content::GameConfigLoadResult loaded = Content::LoadGameConfig(options.contentDir);
    if (!loaded.Ok()) {
        for (const std::string& problem : loaded.problems) Engine::Log::Error(problem);
        return kExitUsage;
    }
    const std::string csv = EconomyTableCsv(*loaded.assets->gameConfig);
    // Output is buffered, so a full disk may show only at the flush; both results are checked
    // before reporting success.
    if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0) {
        Engine::Log::Error("Could not write the economy table to standard output");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace Gorvex::App
