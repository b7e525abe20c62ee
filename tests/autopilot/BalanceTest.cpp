// The pacing aims of the bundled data that fit in a short batch (the first building, the first
// gate, no 5 minutes without a purchase, no death in the first 5 minutes, the tutorial in every
// seed): ten seeds of the autopilot from a new player for the first twenty game minutes, two
// runs side by side as on the CI's two cores. A miss names the figure, its value and the aim;
// scripts/balance.sh measures the aims of the later hours.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

constexpr int kSeeds = 10;

std::map<std::string, std::string> Figures(const std::string& line) {
    std::map<std::string, std::string> figures;
    std::istringstream words(line);
    std::string word;
    while (words >> word)
        if (const auto equals = word.find('='); equals != std::string::npos && equals > 0)
            figures[word.substr(0, equals)] = word.substr(equals + 1);
    return figures;
}

struct Batch {
    std::vector<std::map<std::string, std::string>> runs;
    std::map<std::string, std::string> summary;
    int exitCode = -1;
    std::string err;
};

const Batch& TwentyMinutes() {
    static const Batch batch = [] {
        Batch b;
        TestSupport::TempDir dir;
        const auto result = TestSupport::RunGorvex({"sim", "--minutes", "20", "--seeds", "1-" + std::to_string(kSeeds),
                                                    "--jobs", "2", "--data-dir", dir.File("runs"), "--log-level", "warning"});
        b.exitCode = result.exitCode;
        b.err = result.err;
        std::istringstream lines(result.out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("SIM done ", 0) == 0) b.runs.push_back(Figures(line));
            if (line.rfind("SIM summary ", 0) == 0) b.summary = Figures(line);
        }
        return b;
    }();
    return batch;
}

double Seconds(const std::map<std::string, std::string>& figures, const std::string& key) {
    const auto it = figures.find(key);
    if (it == figures.end() || it->second == "none") return 20 * 60;
    return std::stod(it->second);
}

}  // namespace

TEST(Balance, TheFirstTwentyMinutesOfTenSeedsMeetThePacingAims) {
    const Batch& batch = TwentyMinutes();
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    ASSERT_EQ(batch.runs.size(), static_cast<std::size_t>(kSeeds));
    ASSERT_FALSE(batch.summary.empty());

    struct Aim {
        const char* figure;  // of the summary line
        double atMost;       // seconds
    };
    const Aim aims[] = {
        {"first_building_p50", 150},
        {"first_building_p90", 180},
        {"first_gate_p50", 15 * 60},
        {"first_gate_p90", 15 * 60},
        // The first twenty minutes are part of the first two hours, which go no 5 minutes
        // without a purchase.
        {"longest_without_purchase_p90", 5 * 60},
    };
    for (const Aim& aim : aims) {
        ASSERT_TRUE(batch.summary.count(aim.figure)) << aim.figure << " is missing from the summary";
        EXPECT_LE(Seconds(batch.summary, aim.figure), aim.atMost)
            << aim.figure << " is " << batch.summary.at(aim.figure) << " s, the aim at most " << aim.atMost << " s";
    }
    EXPECT_EQ(batch.summary.at("tutorial_done"), std::to_string(kSeeds)) << "tutorial_done: not every seed finished it";
    for (const auto& run : batch.runs) {
        EXPECT_GE(Seconds(run, "first_death"), 5 * 60)
            << "first_death in seed " << run.at("seed") << " at " << run.at("first_death") << " s, within the first 5 minutes";
    }
}

}  // namespace GORVEX_TEST_FILE
