#pragma once
// `gorvex sim --seeds A-B [--variant NAME=OPTIONS]...`: the same sim over many seeds (and once
// per variant), each run a child `gorvex sim` in a data folder of its own, side by side on
// `--jobs` cores. It prints each run's `SIM done` line in seed order (so the output does not
// depend on which run ends first), then one `SIM summary` line per variant with the median
// and 90th percentile of every figure, and can write one report of the spread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/SimReport.h"

namespace Gorvex::App {

struct SimVariant {
    std::string name;               // empty for the runs without --variant
    std::vector<std::string> args;  // sim options of this variant, word by word
};

struct SimBatchOptions {
    std::uint64_t firstSeed = 0, lastSeed = 0;
    unsigned jobs = 0;  // 0: every core
    std::vector<SimVariant> variants;
};

// "A-B" or "A"; nullopt (with the reason) when it is not a range of seeds.
std::optional<std::pair<std::uint64_t, std::uint64_t>> ParseSeedRange(const std::string& text, std::string& error);
// "NAME=OPTIONS" with a name of letters, digits, '-' and '_' and options split at spaces.
std::optional<SimVariant> ParseVariant(const std::string& text, std::string& error);

// The figures of one `SIM done` line, by key, in the order they came.
using SimDoneFigures = std::vector<std::pair<std::string, std::string>>;
SimDoneFigures ParseSimDone(const std::string& line);
// The keys and values of the summary line over the runs' figures: `<figure>_p50`, `<figure>_p90`
// for every numeric figure but the wall-clock `speed` ("none" counts as the run's length `t`),
// and `tutorial_done` (how many runs finished it).
SimDoneFigures SummariseSimRuns(const std::vector<SimDoneFigures>& runs);

// A record as the child runs hand it to the batch (`--record-out`): the samples the spread
// report draws, thinned.
std::string SimRecordJson(const SimRecord& record);
std::optional<SimRecord> SimRecordFromJson(const std::string& text);

int RunSimBatch(const Options& options, double minutes, const std::string& reportPath, const SimBatchOptions& batch);

}  // namespace Gorvex::App
