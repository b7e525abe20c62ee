// `gorvex sim` through the real binary: a short run from an empty data directory, its lines
// and invariants, the same run twice, the report's charts (and their picture in Chromium
// where it is installed), and a prepared save that breaks an invariant.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "support/CaseName.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// "k=v" pairs of a SIM line.
std::map<std::string, std::string> Keys(const std::string& line) {
    std::map<std::string, std::string> keys;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (auto eq = word.find('='); eq != std::string::npos) keys[word.substr(0, eq)] = word.substr(eq + 1);
    return keys;
}

// One simulated run shared by the tests that only read it: three game minutes from nothing.
struct ShortRun {
    TestSupport::TempDir dir;
    TestSupport::ProcessResult result;
    std::string report;
    ShortRun() {
        result = TestSupport::RunGorvex({"sim", "--minutes", "3", "--seed", "1", "--data-dir", dir.File("data"),
                                         "--report", dir.File("report.html"), "--log-level", "warning"});
        report = Read(dir.File("report.html"));
    }
};

const ShortRun& ThreeMinutes() {
    static const ShortRun run;
    return run;
}

TEST(Sim, AShortRunFromNothingPrintsAMinuteLineEachMinuteAndASummaryAndHoldsItsInvariants) {
    const auto& run = ThreeMinutes();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const auto minutes = Lines(run.result.out, "SIM t=");
    ASSERT_EQ(minutes.size(), 3u) << run.result.out;
    const char* required[] = {"t", "dollars", "meat", "coins", "gems", "deaths", "buildings", "gates", "tutorial"};
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const auto keys = Keys(minutes[i]);
        for (const char* key : required) EXPECT_TRUE(keys.count(key)) << key << " in " << minutes[i];
        EXPECT_EQ(keys.at("t"), std::to_string(60 * (i + 1)));
    }
    const auto done = Lines(run.result.out, "SIM done ");
    ASSERT_EQ(done.size(), 1u) << run.result.out;
    const auto keys = Keys(done[0]);
    for (const char* key : required) EXPECT_TRUE(keys.count(key)) << key;
    ASSERT_TRUE(keys.count("speed"));
    EXPECT_GT(std::stod(keys.at("speed")), 0);
    // The autopilot plays: the tutorial is through and the first building stands in three minutes.
    EXPECT_EQ(keys.at("tutorial"), "done") << done[0];
    EXPECT_GE(std::stoi(keys.at("buildings")), 1) << done[0];
    EXPECT_GT(std::stod(keys.at("dollars")) + std::stod(keys.at("coins")), 0);
    // The times of the later milestones and the unspent stretches: "none" or a time within the run.
    for (const char* key : {"second_gate", "last_gate", "first_death", "longest_unspent_dollars", "longest_unspent_meat",
                            "longest_unspent_coins"}) {
        ASSERT_TRUE(keys.count(key)) << key << " in " << done[0];
        if (keys.at(key) == "none") continue;
        EXPECT_GE(std::stod(keys.at(key)), 0) << key << " in " << done[0];
        EXPECT_LE(std::stod(keys.at(key)), 180) << key << " in " << done[0];
    }
    // The building was paid in dollars, so they have a stretch; no death so early.
    EXPECT_NE(keys.at("longest_unspent_dollars"), "none") << done[0];
    EXPECT_EQ(keys.at("first_death"), "none") << done[0];
    // No progress bar when standard error is not a terminal.
    EXPECT_EQ(run.result.err.find('\r'), std::string::npos);
    // It left saves behind that the game reads.
    const auto dump = TestSupport::RunGorvex({"saves", "dump", "--data-dir", run.dir.File("data")});
    EXPECT_NE(dump.out.find("\"key\":\"PlayerData\""), std::string::npos);
}

TEST(Sim, EveryChartOfTheReportHasADrawnSeriesAndNoWallClockFigure) {
    const auto& run = ThreeMinutes();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const std::string& html = run.report;
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http://www.w3.org/2000/svg\"") != std::string::npos, true);
    EXPECT_EQ(html.find("speed"), std::string::npos) << "the report holds game-time figures only";

    // Plain searches rather than std::regex: its backtracking recurses once per character and
    // overflows the stack on a long series under the sanitizers.
    const auto attribute = [](const std::string& tag, const std::string& name) {
        const std::string key = " " + name + "=\"";
        const std::size_t at = tag.find(key);
        if (at == std::string::npos) return std::string();
        const std::size_t from = at + key.size();
        return tag.substr(from, tag.find('"', from) - from);
    };
    const auto tags = [](const std::string& text, const std::string& open) {
        std::vector<std::string> found;
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
            found.push_back(text.substr(at, text.find('>', at) - at));
        return found;
    };
    std::set<std::string> charts;
    for (std::size_t at = html.find("<svg data-chart=\""); at != std::string::npos;
         at = html.find("<svg data-chart=\"", at + 1)) {
        const std::size_t end = html.find("</svg>", at);
        ASSERT_NE(end, std::string::npos);
        const std::string chart = html.substr(at, end - at);
        const std::string name = attribute(chart.substr(0, chart.find('>')), "data-chart");
        charts.insert(name);
        bool drawn = false;
        for (const std::string& tag : tags(chart, "<polyline class=\"series\"")) {
            std::istringstream points(attribute(tag, "points"));
            std::string point;
            int count = 0;
            while (points >> point) ++count;
            drawn = drawn || count >= 2;
        }
        for (const std::string& tag : tags(chart, "<rect class=\"series\"")) {
            const std::string width = attribute(tag, "width");
            drawn = drawn || (!width.empty() && std::stod(width) > 0);
        }
        EXPECT_TRUE(drawn) << "chart " << name << " has no drawn series";
    }
    for (const char* expected : {"resources", "lifetime", "building-levels", "spec-levels", "gates", "deaths",
                                 "upgrade-gaps", "time-split", "spec-values", "spec-prices"})
        EXPECT_TRUE(charts.count(expected)) << expected;
}

TEST(Sim, TheSameSeedGivesTheSameSavesAndTheSameReport) {
    TestSupport::TempDir dir;
    std::string dumps[2], reports[2];
    for (int i = 0; i < 2; ++i) {
        const std::string data = dir.File("data" + std::to_string(i)), report = dir.File("r" + std::to_string(i));
        const auto result = TestSupport::RunGorvex(
            {"sim", "--minutes", "2", "--seed", "7", "--data-dir", data, "--report", report, "--log-level", "error"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        dumps[i] = TestSupport::RunGorvex({"saves", "dump", "--data-dir", data}).out;
        reports[i] = Read(report);
    }
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(reports[0], reports[1]);
}

// The rewarded offers the autopilot took in a run, in order: "<game second> <offer> <paid by>".
std::vector<std::string> OffersTaken(const std::string& dataDir) {
    std::vector<std::string> taken;
    std::istringstream in(Read(dataDir + "/analytics.jsonl"));
    std::string line;
    while (std::getline(in, line)) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || event.value("name", "") != "video_reward_get") continue;
        const auto& params = event.at("params");
        taken.push_back(params.value("playtime", "") + " " + params.value("reward_name", "") + " " +
                        params.value("reward_getting_type", ""));
    }
    return taken;
}

TEST(Sim, TheAutopilotTakesTheOffersWorthAVideoByVideoAndTheSameSeedTakesTheSameOnes) {
    TestSupport::TempDir dir;
    std::vector<std::string> runs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string data = dir.File("data" + std::to_string(i));
        const auto result =
            TestSupport::RunGorvex({"sim", "--minutes", "15", "--seed", "1", "--data-dir", data, "--log-level", "error"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        runs[i] = OffersTaken(data);
    }
    EXPECT_EQ(runs[0], runs[1]);
    std::set<std::string> kinds;
    for (const std::string& offer : runs[0]) {
        std::istringstream words(offer);
        std::string second, name, paidBy;
        words >> second >> name >> paidBy;
        kinds.insert(name);
        // Gems buy nothing this player wants: every offer is watched.
        EXPECT_EQ(paidBy, "adv") << offer;
    }
    // A quarter of an hour in, it has multiplied an upload and boosted its damage before mining
    // and its speed before a long walk.
    for (const char* kind : {"multiply_loot", "damage_booster", "speed_booster"})
        EXPECT_TRUE(kinds.count(kind)) << kind << " never taken";
    // The free gems fill a backpack with a trip's worth of nothing it spends.
    EXPECT_FALSE(kinds.count("fill_backpack_gems"));
}

// The trace is how a designer explains a run, so it must not change the run: the same seed
// plays the same hour with it and without. (It once asked the screens whether the interface
// blocked play, which also drops their closed popups a frame early; the pilot reads that list,
// and the runs parted after about 55 minutes.)
TEST(Sim, TracingARunLeavesItsCourseAlone) {
    TestSupport::TempDir dir;
    std::vector<std::string> done[2];
    for (int traced = 0; traced < 2; ++traced) {
        const auto result = TestSupport::RunGorvex(
            {"sim", "--minutes", "60", "--seed", "1", "--data-dir", dir.File("data" + std::to_string(traced)), "--log-level",
             "error"},
            traced ? std::vector<std::string>{"GORVEX_SIM_TRACE=1"} : std::vector<std::string>{});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        if (traced) {
            EXPECT_FALSE(Lines(result.err, "trace t=").empty()) << "the trace was written";
        }
        for (std::string line : Lines(result.out, "SIM ")) {
            // Wall-clock speed is the one figure that may differ.
            if (auto at = line.find(" speed="); at != std::string::npos) line.erase(at, line.find(' ', at + 1) - at);
            done[traced].push_back(line);
        }
    }
    ASSERT_FALSE(done[0].empty());
    EXPECT_EQ(done[0], done[1]);
}

std::string Chromium() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return name;
    }
    return {};
}

TEST(Sim, TheReportRendersInChromiumAsAPictureWithCharts) {
    const std::string chromium = Chromium();
    if (chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh installs it)";
    const auto& run = ThreeMinutes();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    TestSupport::TempDir dir;
    const std::string png = dir.File("report.png");
    const std::string command = chromium + " --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir='" +
                                dir.File("profile") + "' --window-size=900,1400 --screenshot='" + png + "' 'file://" +
                                run.dir.File("report.html") + "' >'" + dir.File("log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Read(dir.File("log"));
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(png.c_str(), &width, &height, &channels, 3),
                                                           stbi_image_free);
    ASSERT_NE(pixels, nullptr) << "no picture: " << Read(dir.File("log"));
    // Not blank: many colours (the series), and some of them strong ones rather than greys.
    std::set<int> colours;
    int strong = 0;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels.get() + 3 * i;
        colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        if (hi - lo > 80) ++strong;
    }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(strong, 500);
}

// A save prepared by hand that breaks an invariant: the run stops with exit 1 naming it.
struct BrokenSave {
    const char* name;
    const char* key;
    const char* field;  // JSON pointer into the stored document
    nlohmann::json value;
    const char* named;  // a fragment of the message
    friend void PrintTo(const BrokenSave& c, std::ostream* out) {
        *out << c.name << " (" << c.key << " " << c.field << " = " << c.value.dump() << ")";
    }
};

class SimInvariant : public testing::TestWithParam<BrokenSave> {};

TEST_P(SimInvariant, APreparedSaveThatBreaksItExitsWithOneNamingIt) {
    const BrokenSave& broken = GetParam();
    TestSupport::TempDir dir;
    const std::string data = dir.File("data");
    // A real save first, then one value in it changed.
    ASSERT_EQ(TestSupport::RunGorvex({"sim", "--minutes", "1", "--data-dir", data, "--log-level", "error"}).exitCode, 0);
    {
        Engine::SqlitePreferenceStore store(data);
        auto document = nlohmann::ordered_json::parse(store.Get(broken.key).value());
        document[nlohmann::ordered_json::json_pointer(broken.field)] = broken.value;
        store.Set(broken.key, document.dump());
    }
    const auto result = TestSupport::RunGorvex({"sim", "--minutes", "1", "--data-dir", data, "--log-level", "error"});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.err.find("invariant failed"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(broken.named), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SimInvariant,
    // Values out of range are repaired as the documents load; a document that is no record at
    // all cannot be, and the error it logs breaks the run.
    testing::Values(BrokenSave{"PlayerDataAnArray", "PlayerData", "", nlohmann::json::array({1, 2}),
                               "\"PlayerData\" cannot be read"},
                    BrokenSave{"CharacterStatusAString", "CharacterStatus", "", "not a status",
                               "\"CharacterStatus\" cannot be read"}),
    TestSupport::CaseName());

}  // namespace

}  // namespace GORVEX_TEST_FILE
