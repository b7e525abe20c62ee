// One simulation frame as `gorvex sim` runs it (the autopilot playing, no rendering), timed
// frame by frame: the median and the 95th percentile, in microseconds and as a share of the
// 16.7 ms a frame may take at 60 frames per second. Then the same frames in worlds with ten
// and a hundred times the block zones and ten times the monster zones, the extra zones far
// from the avatar, with the ratios measured in the same run: far blocks should cost almost
// nothing, and each monster the same whatever the world's size. Every world plays the same
// stretch of a fresh game several times, taking turns with the others, and keeps its
// quietest run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/SimSession.h"
#include "controller/Meta.h"
#include "model/Player.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using Gorvex::App::SimSession;

constexpr double kBudgetUs = 1e6 / 60.0;
// The frames timed: game seconds 20 to 80 of a fresh save, the tutorial's mining and first
// trip home, the same stretch in every world.
constexpr int kWarmUpFrames = 20 * 60;
constexpr int kTimedFrames = 60 * 60;

struct FrameTimes {
    double median = 0, p95 = 0, mean = 0;
    // The play: the game second each tutorial step was reached in, from the start.
    std::vector<std::pair<int, double>> steps;
};

int TutorialStep(SimSession& session) {
    auto* player = dynamic_cast<Tessaloom::Gorvex::Model::Player*>(session.Meta().Player());
    return player ? player->TutorialStep() : -1;
}

FrameTimes Summarise(std::vector<double> us) {
    FrameTimes t;
    if (us.empty()) return t;
    std::sort(us.begin(), us.end());
    t.median = us[us.size() / 2];
    t.p95 = us[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(us.size()))) - 1];
    double sum = 0;
    for (double v : us) sum += v;
    t.mean = sum / static_cast<double>(us.size());
    return t;
}

std::string BundledContent() {
    const auto dir = Gorvex::App::FindContentDir();
    if (!dir) throw std::runtime_error("the bundled data/ folder was not found");
    return *dir;
}

// A scratch folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "gorvex-simframe-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& Path() const { return path; }

private:
    fs::path path;
};

// A copy of the bundled data whose level holds `blocks` times its block zones and `monsters`
// times its monster zones (0 drops them). The copies stand on a grid north of the last gate
// and off the ground, where the pilot never goes while that gate is closed.
std::string ScaledContent(const ScratchDir& scratch, int blocks, int monsters) {
    const fs::path content = scratch.Path() / "content";
    fs::copy(BundledContent(), content, fs::copy_options::recursive);
    const fs::path levelFile = content / "level" / "level.json";
    nlohmann::ordered_json level;
    std::ifstream(levelFile) >> level;

    int slot = 0;
    auto scale = [&slot](nlohmann::ordered_json& zones, int factor) {
        const nlohmann::ordered_json originals = zones;
        if (factor == 0) zones = nlohmann::ordered_json::array();
        for (int copy = 1; copy < factor; ++copy)
            for (nlohmann::ordered_json zone : originals) {
                constexpr int kColumns = 20;
                constexpr float kSpacing = 24;
                zone["id"] = zone["id"].get<std::string>() + "_Copy" + std::to_string(copy);
                zone["position"] = {(static_cast<float>(slot % kColumns) - 9.5f) * kSpacing, 0,
                                    80 + static_cast<float>(slot / kColumns) * kSpacing};
                zones.push_back(std::move(zone));
                ++slot;
            }
    };
    scale(level["blocksZones"], blocks);
    scale(level["monstersZones"], monsters);
    std::ofstream(levelFile, std::ios::trunc) << level.dump(1);
    return content.string();
}

int MonsterCount(const std::string& contentDir) {
    nlohmann::ordered_json level;
    std::ifstream(fs::path(contentDir) / "level" / "level.json") >> level;
    int count = 0;
    for (const auto& zone : level["monstersZones"]) count += zone["monstersAmount"].get<int>();
    return count;
}

// A fresh game on the content, warmed up, then kTimedFrames frames timed one by one.
FrameTimes TimeFrames(const std::string& contentDir) {
    const ScratchDir saves;
    Gorvex::App::Options options;
    options.contentDir = contentDir;
    options.dataDir = (saves.Path() / "data").string();
    options.seed = 1;
    options.logLevel = Engine::Log::Level::Error;
    Engine::Log::SetMinLevel(options.logLevel);
    int failure = 0;
    std::unique_ptr<SimSession> session = SimSession::Open(options, failure);
    if (!session) throw std::runtime_error("the game did not open on " + contentDir);

    std::vector<std::pair<int, double>> steps;
    auto noteStep = [&](int frame) {
        const int step = TutorialStep(*session);
        if (steps.empty() || steps.back().first != step) steps.emplace_back(step, frame * session->Step());
    };
    for (int f = 0; f < kWarmUpFrames; ++f) {
        session->Frame();
        noteStep(f + 1);
    }
    std::vector<double> us;
    us.reserve(kTimedFrames);
    for (int f = 0; f < kTimedFrames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        session->Frame();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        noteStep(kWarmUpFrames + f + 1);
        // The capture keeps every line for the invariants; nobody reads it here.
        if (f % 60 == 0) session->Log().Clear();
    }
    FrameTimes t = Summarise(std::move(us));
    t.steps = std::move(steps);
    return t;
}

// Each world runs kRounds times, the worlds taking turns, and keeps its quietest run (the
// lowest median): load from elsewhere on the machine then weighs on every world alike.
constexpr int kRounds = 3;

std::vector<FrameTimes> TimeWorlds(const std::vector<std::string>& contents) {
    std::vector<FrameTimes> best(contents.size());
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t w = 0; w < contents.size(); ++w) {
            const FrameTimes t = TimeFrames(contents[w]);
            if (round == 0 || t.median < best[w].median) best[w] = t;
        }
    return best;
}

void BM_SimFrame(benchmark::State& state) {
    FrameTimes t;
    for (auto _ : state) t = TimeWorlds({BundledContent()})[0];
    state.counters["median_us"] = t.median;
    state.counters["p95_us"] = t.p95;
    state.counters["mean_us"] = t.mean;
    state.counters["median_budget_%"] = 100 * t.median / kBudgetUs;
    state.counters["p95_budget_%"] = 100 * t.p95 / kBudgetUs;
    state.counters["frames"] = kTimedFrames;
}
BENCHMARK(BM_SimFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The worlds compared must play the same: the same tutorial steps in the same order, each
// reached within a quarter of the time the plain world took to reach it, or 10 seconds,
// whichever is more. Alike, not identical: the extra zones' blocks draw from the game's
// one random generator at the start, so the tutorial's blocks come out otherwise. An empty
// answer when they do.
double Leeway(double seconds) { return std::max(10.0, 0.25 * seconds); }

std::string CourseDiffers(const FrameTimes& plain, const FrameTimes& scaled, const char* name) {
    if (plain.steps.size() < 2) return "the plain world's pilot reached no tutorial step";
    if (plain.steps.size() != scaled.steps.size())
        return std::string("the ") + name + " world reached " + std::to_string(scaled.steps.size()) +
               " tutorial steps where the plain one reached " + std::to_string(plain.steps.size());
    for (std::size_t i = 0; i < plain.steps.size(); ++i)
        if (plain.steps[i].first != scaled.steps[i].first ||
            std::abs(plain.steps[i].second - scaled.steps[i].second) > Leeway(plain.steps[i].second))
            return std::string("the ") + name + " world reached tutorial step " + std::to_string(scaled.steps[i].first) +
                   " at " + std::to_string(scaled.steps[i].second) + " s where the plain one reached step " +
                   std::to_string(plain.steps[i].first) + " at " + std::to_string(plain.steps[i].second) + " s";
    return "";
}

void BM_SimFrameBlockZones(benchmark::State& state) {
    FrameTimes one, ten, hundred;
    for (auto _ : state) {
        const ScratchDir a, b, c;
        const auto t = TimeWorlds({ScaledContent(a, 1, 1), ScaledContent(b, 10, 1), ScaledContent(c, 100, 1)});
        one = t[0], ten = t[1], hundred = t[2];
    }
    for (const auto& [world, name] : {std::pair{&ten, "10x"}, std::pair{&hundred, "100x"}})
        if (const std::string why = CourseDiffers(one, *world, name); !why.empty()) {
            state.SkipWithError(("not the same play: " + why).c_str());
            return;
        }
    state.counters["tutorial_steps"] = static_cast<double>(one.steps.size());
    state.counters["1x_median_us"] = one.median;
    state.counters["10x_median_us"] = ten.median;
    state.counters["100x_median_us"] = hundred.median;
    state.counters["100x_p95_us"] = hundred.p95;
    state.counters["10x_over_1x"] = ten.median / one.median;
    state.counters["100x_over_1x"] = hundred.median / one.median;
}
BENCHMARK(BM_SimFrameBlockZones)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whole runs, not frames: `gorvex sim --minutes 10` in the plain world and in one with a
// hundred times its block zones, as child processes taking turns, each world's median wall
// time and peak memory. What the frame median hides shows here: building the extra blocks,
// tearing them down, their memory. Pin it to one core (taskset) for figures worth comparing,
// and run it alone for the memory: a child forked from this process after the in-process
// benchmarks grew it counts the parent's pages in its peak until it executes the game.
constexpr int kWholeRunRounds = 5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_WholeSimBlockZones(benchmark::State& state) {
    std::vector<double> wall[2], rss[2];
    for (auto _ : state) {
        const ScratchDir a, b;
        const std::string contents[2] = {ScaledContent(a, 1, 1), ScaledContent(b, 100, 1)};
        for (int round = 0; round < kWholeRunRounds; ++round)
            for (int w = 0; w < 2; ++w) {
                const BenchSupport::ScratchDir data;
                const BenchSupport::ChildRun run =
                    BenchSupport::RunGorvex({"sim", "--minutes", "10", "--seed", "1", "--content", contents[w],
                                             "--data-dir", data.Path(), "--log-level", "error"});
                if (run.exitCode != 0) {
                    state.SkipWithError(("gorvex sim " + BenchSupport::HowItEnded(run) + ": " + run.err).c_str());
                    return;
                }
                wall[w].push_back(run.seconds);
                rss[w].push_back(run.peakRssMb);
            }
    }
    state.counters["1x_wall_s"] = Median(wall[0]);
    state.counters["100x_wall_s"] = Median(wall[1]);
    state.counters["100x_over_1x"] = Median(wall[1]) / Median(wall[0]);
    state.counters["1x_peak_rss_MB"] = Median(rss[0]);
    state.counters["100x_peak_rss_MB"] = Median(rss[1]);
}
BENCHMARK(BM_WholeSimBlockZones)->Iterations(1)->Unit(benchmark::kSecond);

// The cost of a monster is what a world's median frame costs beyond the same world without
// monsters, shared among its monsters.
void BM_SimFrameMonsterZones(benchmark::State& state) {
    FrameTimes none, one, ten;
    int oneCount = 0, tenCount = 0;
    for (auto _ : state) {
        const ScratchDir a, b, c;
        const std::string withOne = ScaledContent(b, 1, 1), withTen = ScaledContent(c, 1, 10);
        oneCount = MonsterCount(withOne);
        tenCount = MonsterCount(withTen);
        const auto t = TimeWorlds({ScaledContent(a, 1, 0), withOne, withTen});
        none = t[0], one = t[1], ten = t[2];
    }
    const double perOne = (one.median - none.median) / oneCount, perTen = (ten.median - none.median) / tenCount;
    state.counters["0x_median_us"] = none.median;
    state.counters["1x_median_us"] = one.median;
    state.counters["10x_median_us"] = ten.median;
    state.counters["monsters_1x"] = oneCount;
    state.counters["monsters_10x"] = tenCount;
    state.counters["us_per_monster_1x"] = perOne;
    state.counters["us_per_monster_10x"] = perTen;
    state.counters["per_monster_10x_over_1x"] = perTen / perOne;
}
BENCHMARK(BM_SimFrameMonsterZones)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
