#pragma once
#include <string>

#include "app/Options.h"
#include "config/GameConfig.h"

namespace Gorvex::App {

// `gorvex economy table`: the values, shown values and prices of every upgradable statistic at every
// level and building level, then the power-up prices, as CSV on standard output.
int RunEconomyTable(const Options& options);

// The CSV text for a configuration (sets the formulas up with it, with no A/B group).
std::string EconomyTableCsv(const Tessaloom::Gorvex::Configuration::GameConfig& config);

}  // namespace Gorvex::App
