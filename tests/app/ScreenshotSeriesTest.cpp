// The game's main moments as a player sees them, each from a scripted launch of the
// real binary: the first frame, the tutorial, mining a block zone, a monster fight,
// a building's popup, the shop and the death popup; and the popups that must fit every
// screen (a building with four specs, a mine, a gate, the shop, the store's sheet) at 1280x720, 720x1280 and
// 1024x768. The pictures land in the build folder (screenshots/) for a person to look at;
// the test checks each shows something, shows the text its moment is about, and that no two
// are the same picture.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"
#include "tutorial/FinishedTutorial.h"

namespace GORVEX_TEST_FILE {

namespace {

namespace fs = std::filesystem;
using TestSupport::TempDir;

struct Moment {
    std::string name;
    bool afterTutorial;          // free play, with the full HUD
    std::optional<float> x, z;   // where the avatar stands at launch
    float hp = 100;
    std::string script;          // before the shot
    std::string shownText;       // a text the UI must show at the shot ("" for none)
    int width = 1280, height = 720;
    std::vector<std::pair<std::string, std::string>> records;  // stored documents besides the avatar's
};

// The death popup's title in the interface's data.
std::string DeathTitle() {
    std::ifstream in(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json");
    return nlohmann::json::parse(in).at("deathTitle").get<std::string>();
}

std::string GatesTitle() {
    std::ifstream in(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json");
    const auto json = nlohmann::json::parse(in);
    return json.contains("gatesTitle") ? json.at("gatesTitle").get<std::string>() : "Open the gates";
}

// The popups that must fit every screen, at each size: the Armory built (its four specs), the
// dollar mine built, the deep mine's gate and the shop.
void AddPopupMoments(std::vector<Moment>& moments, const std::string& shop) {
    static const std::string armory = R"({"isBuilt":true,"level":1,"specs":[{"type":1,"level":3},{"type":4,"level":2},{"type":7,"level":0},{"type":8,"level":0}]})";
    static const std::string mine = R"({"isBuilt":true,"level":1,"specs":[{"type":9,"level":2},{"type":10,"level":0}],"resourceResetTimeBinary":0,"resourcesResetTime":0})";
    const std::pair<int, int> sizes[] = {{1280, 720}, {720, 1280}, {1024, 768}};
    for (const auto& screen : sizes) {
        const int w = screen.first, h = screen.second;  // clang captures no structured bindings
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        auto add = [&](const std::string& name, std::optional<float> x, std::optional<float> z, std::string script,
                       std::string text, std::vector<std::pair<std::string, std::string>> records) {
            moments.push_back({name + "_" + size, true, x, z, 100, std::move(script), std::move(text), w, h,
                               std::move(records)});
        };
        // Launched standing in the ring, the avatar stops there at a tap on the ground.
        const std::string stop = "wait 40\npress " + std::to_string(w / 2) + " " + std::to_string(h * 2 / 3) +
                                 "\nwait 2\nrelease\nwait 60\n";
        add("popup_four_specs", -5.0f, -0.6f, stop, "Weapon", {{"ShopB", armory}});
        add("popup_mine", 0.0f, -12.6f, stop, "Storage", {{"AutoMineBuildingA", mine}});
        add("popup_gate", 0.0f, 14.2f, stop, GatesTitle(), {});
        if (w != 1280) add("popup_shop", {}, {}, shop, "Shop", {});  // the series' own shop is the landscape one
        // The store's confirm sheet over the shop, from the first gem pack's buy button.
        // The store's confirm sheet, from the first gem pack's buy button: the gems' plus opens the
        // shop at its gem packs, and the first pack's button stands at the list's top right (the
        // HUD's canvas units scale with the shorter side, 720 of them).
        const float unit = static_cast<float>(std::min(w, h)) / 720.0f;
        const std::string buy = std::to_string(static_cast<int>(static_cast<float>(w) - 171 * unit)) + " " +
                                std::to_string(static_cast<int>(224 * unit));
        add("store_sheet", {}, {}, "wait 60\nclick Canvas/Screens/GameScreen/Stock/Gems/Plus\nwait 45\npress " + buy +
            "\nwait 2\nrelease\nwait 10\n", "gems?", {});
    }
}

// Places and moments of the bundled level.
std::vector<Moment> Moments() {
    const std::string shop = "wait 60\nclick Canvas/Screens/GameScreen/ShopButtonRoot/ShopButton\nwait 45\n";
    std::vector<Moment> moments = {
        {"first_frame", false, {}, {}, 100, "", "", 1280, 720, {}},
        {"tutorial", false, {}, {}, 100, "wait 60\n", "", 1280, 720, {}},
        // Dragged up the screen from the start, the avatar walks into the tutorial's rocks and mines.
        {"block_zone", false, {}, {}, 100, "wait 20\npress 640 420\nwait 2\nmove 640 300\nwait 110\nrelease\nwait 150\n", "", 1280, 720, {}},
        {"monster_fight", true, -13.5f, -8.5f, 100, "wait 180\n", "", 1280, 720, {}},
        {"building_popup", true, -5.0f, 0.2f, 100, "wait 100\n", "Armory", 1280, 720, {}},
        {"shop", true, {}, {}, 100, shop, "Shop", 1280, 720, {}},
        {"death_popup", true, -13.5f, -8.5f, 1, "wait 420\n", DeathTitle(), 1280, 720, {}},
    };
    AddPopupMoments(moments, shop);
    return moments;
}

// The avatar's saved state, read back at launch.
void PlaceAvatar(const std::string& dataDir, float x, float z, float hp) {
    Engine::SqlitePreferenceStore store(dataDir);
    nlohmann::json status = {{"x", x},
                             {"z", z},
                             {"hp", hp},
                             {"backpack",
                              {{"loot", {{"Dollars", 0.0}, {"Meat", 0.0}, {"Coins", 0.0}, {"Gems", 0.0}}}, {"weight", 0}}}};
    store.Set("CharacterStatus", status.dump());
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

std::optional<Picture> Load(const fs::path& png) {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(png.string().c_str(), &width, &height, &channels, 3),
                                                           stbi_image_free);
    if (!pixels) return std::nullopt;
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 3);
    return p;
}

std::size_t ColourCount(const Picture& p) {
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
    return colours.size();
}

// Mean absolute difference per channel, 0..255.
double Difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}

class ScreenshotSeries : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) previous = old;
        // Mesa's software renderer, with or without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        if (previous) setenv("SDL_VIDEODRIVER", previous->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
    std::optional<std::string> previous;
};

TEST_F(ScreenshotSeries, EachMomentShowsSomethingOfItsOwn) {
    const fs::path folder = fs::path(GORVEX_BINARY).parent_path().parent_path().parent_path() / "screenshots";
    fs::create_directories(folder);
    // The launches run side by side: each draws a few hundred frames in software.
    const std::vector<Moment> moments = Moments();
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::future<TestSupport::ProcessResult>> runs;
    for (const Moment& moment : moments) {
        auto& data = *dirs.emplace_back(std::make_unique<TempDir>());
        if (moment.afterTutorial) TutorialTest::WriteFinishedTutorial(data.Path());
        if (moment.x) PlaceAvatar(data.Path(), *moment.x, *moment.z, moment.hp);
        if (!moment.records.empty()) {
            Engine::SqlitePreferenceStore store(data.Path());
            for (const auto& [key, value] : moment.records) store.Set(key, value);
        }
        const fs::path png = folder / (moment.name + ".png");
        fs::remove(png);
        const std::string script = data.File("script.txt");
        std::ofstream(script) << moment.script << "shot " << png.string() << "\ntexts\nclose\n";
        runs.push_back(std::async(std::launch::async, [script, dir = data.Path(), w = moment.width, h = moment.height] {
            return TestSupport::RunGorvex({"--script", script, "--data-dir", dir, "--log-level", "info", "--width",
                                           std::to_string(w), "--height", std::to_string(h)});
        }));
    }
    std::vector<std::pair<std::string, Picture>> pictures;
    for (std::size_t m = 0; m < moments.size(); ++m) {
        const Moment& moment = moments[m];
        SCOPED_TRACE(moment.name);
        const TestSupport::ProcessResult run = runs[m].get();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string output = run.out + run.err;
        if (!moment.shownText.empty()) {
            const std::size_t texts = output.find("texts at ");
            ASSERT_NE(texts, std::string::npos) << output;
            const std::string shown = output.substr(texts, output.find('\n', texts) - texts);
            EXPECT_NE(shown.find(moment.shownText), std::string::npos) << shown;
        }
        const fs::path png = folder / (moment.name + ".png");
        auto picture = Load(png);
        ASSERT_TRUE(picture) << png << ": " << stbi_failure_reason();
        EXPECT_EQ(picture->width, moment.width);
        EXPECT_EQ(picture->height, moment.height);
        EXPECT_GT(ColourCount(*picture), 500u) << "a blank frame has a handful of colours";
        pictures.emplace_back(moment.name, std::move(*picture));
    }
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            if (pictures[i].second.width == pictures[j].second.width &&
                pictures[i].second.height == pictures[j].second.height) {
                EXPECT_GT(Difference(pictures[i].second, pictures[j].second), 1.0)
                    << pictures[i].first << " and " << pictures[j].first << " look the same";
            }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
