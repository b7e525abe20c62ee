#pragma once
// The balance report of a simulated run: one self-contained HTML page whose charts are inline
// SVG, each an <svg data-chart="NAME"> with at least one drawn series (class "series"). It
// holds game-time figures only, so the same run gives the same page.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Gorvex::App {

// One second of the run as the report draws it.
struct SimSample {
    double t = 0;
    std::array<double, 4> resources{};  // dollars, meat, coins, gems
    std::array<double, 3> lifetime{};   // dollars, meat, coins
    std::vector<int> buildingLevels;    // 0 while unbuilt, in the order of SimRecord::buildingIds
    std::vector<int> specLevels;        // the sum of each building's spec levels
    int gates = 0;
    int deaths = 0;
};

struct SimRecord {
    int minutes = 0;
    std::uint64_t seed = 0;
    std::string startDate;
    std::vector<std::string> buildingIds;
    std::vector<SimSample> samples;
    std::vector<double> purchaseTimes;                 // every purchase, in game seconds
    std::vector<std::pair<std::string, double>> timeSpent;  // activity, seconds
    double tutorialDoneAt = -1, firstBuildingAt = -1, firstGateAt = -1;
    std::string failure;                               // the failed invariant, empty when all held
    std::string economyCsv;                            // `gorvex economy table` of the content
};

std::string SimReportHtml(const SimRecord& record);

// The runs of one variant of a batch (`gorvex sim --seeds`): their records and summary figures.
struct SimSpread {
    std::string variant;  // empty without --variant
    std::vector<SimRecord> runs;
    std::vector<std::pair<std::string, std::string>> summary;
};

// The spread of a batch: per chart every run faint and the median over the runs bold, one
// colour a variant, and the summary figures of the variants side by side.
std::string SimSpreadReportHtml(double minutes, const std::vector<SimSpread>& variants);

}  // namespace Gorvex::App
