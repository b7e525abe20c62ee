// The labels over world objects in the bundled game as a player meets them: in a fight (health
// bars, damage numbers and loot over the avatar and the wolves), beside a built mine (its
// counter, the avatar's bar, the price tags around) and at the tutorial's rocks (under its
// messages). Sampled every few frames, no two shown labels overlap, and none lies under the
// HUD's top panels or a tutorial message, in landscape and held upright.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "content/Game.h"
#include "content/GameConfigLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/views/WorldViews.h"
#include "support/GameFixtures.h"
#include "support/StoreView.h"
#include "tutorial/FinishedTutorial.h"
#include "ui/Interface.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Engine::UI::Rect;
using UI::Components::WorldFollower;
using UI::Components::WorldLabelCover;

// One scenario: what the store holds at launch, the input played frame by frame, and how long it
// runs. Sampling starts at frame 30 and takes every fifth frame, so a run of 300 frames gives 54
// samples and one of 30 or fewer gives none.
struct Launch {
    const char* name;
    bool afterTutorial;
    std::optional<Engine::Vector2> avatar;  // x, z where the avatar stands at launch
    std::vector<std::pair<std::string, std::string>> records;
    // What the player does before and while the labels are sampled, one frame a call.
    std::function<void(Engine::UI::UiTestDriver&, int frame, Engine::Vector2 screen)> play;
    int frames;
};

class Game {
public:
    // Fills the store first, then makes the context over it, then sets the layout and the screen
    // size, and builds the scene last, so the game starts from the saved records at the wanted
    // size.
    Game(const Launch& launch, int width, int height, std::shared_ptr<const Content::ConfigAssets> assets) {
        // Written before the avatar and the extra records, so that those are laid over the
        // finished tutorial's state.
        if (launch.afterTutorial) TutorialTest::WriteFinishedTutorial(disk, TutorialTest::FirstLaunchOf(GORVEX_SOURCE_DATA_DIR));
        if (launch.avatar) {
            // The Vector2 holds ground coordinates, so its y goes into the record's z. Health and
            // an empty backpack go along with the position because the whole status is one JSON
            // text under one key.
            const nlohmann::json status = {
                {"x", launch.avatar->x},
                {"z", launch.avatar->y},
                {"hp", 100},
                {"backpack", {{"loot", {{"Dollars", 0.0}, {"Meat", 0.0}, {"Coins", 0.0}, {"Gems", 0.0}}}, {"weight", 0}}}};
            disk.Set("CharacterStatus", status.dump());
        }
        for (const auto& [key, value] : launch.records) disk.Set(key, value);
        context.emplace(std::make_unique<TestSupport::StoreView>(disk), std::move(assets));
        std::string error;
        context->SetInterfaceLayout(UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error));
        // gtest's fatal assertions can't be used in a constructor, so a layout error is recorded
        // here and the launch goes on.
        EXPECT_TRUE(error.empty()) << error;
        auto& input = world.scene.GetInput();
        input.screenWidth = width;
        input.screenHeight = height;
        input.dpi = 96;
        Gorvex::App::BuildEnvironment(world.scene);
        Controller::BuildGame(world.scene, *context);
    }
    // Clears the scene while the context it was built on is still alive. Members die in reverse
    // order of declaration, so without this the context would go before the scene's objects.
    ~Game() {
        world.scene.ApplicationPause(true);
        world.scene.Clear();
    }
    Engine::Scene& Scene() { return world.scene; }

private:
    // Declared before the context, which holds a StoreView made over it, so the store outlives its
    // view.
    Engine::MemoryPreferenceStore disk;
    TestSupport::ClockedScene world;
    std::optional<Controller::GameContext> context;
};

std::string Describe(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.XMin() << ", " << r.YMin() << " .. " << r.XMax() << ", " << r.YMax() << "]";
    return s.str();
}

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 0.5f;
    return a.XMin() < b.XMax() - kSlack && b.XMin() < a.XMax() - kSlack && a.YMin() < b.YMax() - kSlack &&
           b.YMin() < a.YMax() - kSlack;
}

struct Shown {
    std::string name;
    Rect rect;
};

// The labels the screen shows now, and the problems among them.
std::vector<Shown> ShownLabels(Engine::Scene& scene, const Rect& screen) {
    std::vector<Shown> shown;
    for (WorldFollower* label : scene.FindComponents<WorldFollower>()) {
        const Rect r = Engine::UI::RectOf(label->sceneObject()).ScreenRect();
        // Labels collapsed below one pixel or lying off the screen don't count. One that is partly
        // on the screen does, with its whole rect.
        if (r.width < 1 || r.height < 1 || !Overlap(r, screen)) continue;
        std::string name = label->sceneObject().Name();
        // The first child's name helps a problem line tell apart labels whose own objects share a
        // name.
        if (!label->sceneObject().transform().Children().empty())
            name += "/" + label->sceneObject().transform().Children().front()->sceneObject().Name();
        shown.push_back({name, r});
    }
    return shown;
}

// Appends a line for each overlapping pair and for each label under an active cover. Nothing is
// deduplicated between calls, so a clash that lasts ten samples gives ten lines.
void Check(Engine::Scene& scene, const Rect& screen, const std::string& when, std::vector<std::string>& problems) {
    const std::vector<Shown> shown = ShownLabels(scene, screen);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (Overlap(shown[i].rect, shown[j].rect))
                problems.push_back(when + ": " + shown[i].name + " " + Describe(shown[i].rect) + " overlaps " +
                                   shown[j].name + " " + Describe(shown[j].rect));
    for (const WorldLabelCover* cover : scene.FindComponents<WorldLabelCover>()) {
        // Asked anew at each sample, so a panel or message that isn't covering at the moment can't
        // cause a problem.
        if (!cover->Covers()) continue;
        const Rect c = Engine::UI::RectOf(cover->sceneObject()).ScreenRect();
        for (const Shown& label : shown)
            if (Overlap(label.rect, c))
                problems.push_back(when + ": " + label.name + " " + Describe(label.rect) + " lies under " +
                                   cover->sceneObject().Name() + " " + Describe(c));
    }
}

// A play function has to advance the game by one frame in every branch, which is why the branches
// without a touch still call Step.
std::vector<Launch> Launches() {
    static const std::string mine =
        R"({"isBuilt":true,"level":1,"specs":[{"type":9,"level":2},{"type":10,"level":0}],"resourceResetTimeBinary":0,"resourcesResetTime":0})";
    const auto idle = [](Engine::UI::UiTestDriver& ui, int, Engine::Vector2) { ui.Step(); };
    return {
        // The avatar launched at the wolves' den: they come for it and it fights back.
        {"a fight with the wolves", true, Engine::Vector2{-13.5f, -8.5f}, {}, idle, 300},
        // Beside the built dollar mine, walking past it.
        {"the built mine", true, Engine::Vector2{0, -9.5f}, {{"AutoMineBuildingA", mine}},
         [](Engine::UI::UiTestDriver& ui, int frame, Engine::Vector2 screen) {
             // Screen y grows upward, so the negative offset drags down: 108 pixels at a height of
             // 720, held through frame 79. The samples therefore see both the walk and the stand
             // after the release.
             const Engine::Vector2 middle = screen * 0.5f;
             if (frame == 20) ui.Press(middle);
             else if (frame > 20 && frame < 80) ui.MoveTo(middle + Engine::Vector2{0, -screen.y * 0.15f});
             else if (frame == 80) ui.Release();
             else ui.Step();
         },
         200},
        // A new player dragged up the screen into the tutorial's rocks, mining under its messages.
        {"the tutorial's rocks", false, std::nullopt, {},
         [](Engine::UI::UiTestDriver& ui, int frame, Engine::Vector2 screen) {
             // The drag goes from 42% to 59% of the height, at 720 from about 302 to 425, and
             // holds until the release at frame 130.
             const Engine::Vector2 start{screen.x * 0.5f, screen.y * 0.42f};
             if (frame == 20) ui.Press(start);
             else if (frame > 20 && frame < 130) ui.MoveTo(start + Engine::Vector2{0, screen.y * 0.17f});
             else if (frame == 130) ui.Release();
             else ui.Step();
         },
         330},
    };
}

// Plays each launch at each size in a game of its own, six in all, so no game state carries over;
// the loaded assets are shared.
TEST(WorldLabels, NoTwoShownLabelsOverlapAndNoneLiesUnderTheHudOrTheTutorial) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    const std::pair<int, int> sizes[] = {{1280, 720}, {720, 1280}};
    for (const Launch& launch : Launches())
        for (const auto& [width, height] : sizes) {
            const std::string name = std::string(launch.name) + " at " + std::to_string(width) + "x" + std::to_string(height);
            SCOPED_TRACE(name);
            Game game(launch, width, height, loaded.assets);
            Engine::UI::UiTestDriver ui(game.Scene());
            const Engine::Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
            const Rect bounds{0, 0, screen.x, screen.y};
            std::vector<std::string> problems;
            std::size_t mostShown = 0;
            for (int frame = 0; frame < launch.frames; ++frame) {
                launch.play(ui, frame, screen);
                if (frame < 30 || frame % 5 != 0) continue;
                // Lays out the canvases now, so the rects read below belong to this frame and not
                // to an earlier layout.
                Engine::UI::Canvas::ForceUpdateCanvases(game.Scene());
                mostShown = std::max(mostShown, ShownLabels(game.Scene(), bounds).size());
                Check(game.Scene(), bounds, "frame " + std::to_string(frame), problems);
            }
            // Without this, a run that shows no labels would pass with nothing compared. Three
            // must be on screen together in at least one sample, not in all of them.
            EXPECT_GE(mostShown, 3u) << "the moment shows labels to keep apart";
            std::string lines;
            // Lists the first 12 problems at most, while the count in the message is the full one.
            for (std::size_t i = 0; i < problems.size() && i < 12; ++i) lines += "\n  " + problems[i];
            EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << lines;
        }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
