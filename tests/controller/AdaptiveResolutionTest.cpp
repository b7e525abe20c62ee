/*
 * Runs a game at a chosen frame time and checks when the resolution is lowered and by how much.
 * Once the start delay has passed, a frame rate probe appears on the Meta object; while the
 * measured average is below the target, smaller factors are tried until the next one would fall
 * under the minimum, and then the probe goes away. Tests build a Game from a configuration, step
 * it by simulated seconds and look at two things: whether the probe is attached and which sizes
 * the screen recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "support/GameFixtures.h"
#include "ui/debug/FPSCounter.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

namespace {

// With these defaults the factors 0.9 and 0.8 are open to a slow game. Each test changes only the
// fields it is about.
struct Adaptive {
    bool enabled = true;
    int minTargetFrameRate = 45;
    float minResolutionResize = 0.7f;
    float resolutionResizeStep = 0.1f;
    float startOptimizationDelay = 0.5f;
};

std::shared_ptr<const Configuration::GameConfig> Config(const Adaptive& a) {
    using namespace Configuration;
    FormulasConfig::Fields formulas;
    formulas.healthB = 100;
    formulas.healthK = 1.1f;
    formulas.damageB = 10;
    formulas.damageK = 1.1f;
    formulas.movementSpeedB = 4.5f;
    formulas.attackSpeedB = 1.25f;
    formulas.backpackSizeB = 10;
    SpecsConfig::Fields specs;
    specs.specLevelsPerBuildingLevel = 5;
    specs.maxBuildingsLevel = 5;
    CharacterConfig::Fields character;
    character.characterStatusAutosavePeriodMs = 5000;
    GameConfig::Fields fields;
    fields.formulasConfig = FormulasConfig(formulas);
    fields.specsConfig = SpecsConfig(specs);
    fields.characterConfig = CharacterConfig(character);
    fields.enableAdaptiveResolution = a.enabled;
    fields.minTargetFrameRate = a.minTargetFrameRate;
    fields.minResolutionResize = a.minResolutionResize;
    fields.resolutionResizeStep = a.resolutionResizeStep;
    fields.startOptimizationDelay = a.startOptimizationDelay;
    return std::make_shared<GameConfig>(std::move(fields));
}

// A game on a 1280 x 720 screen whose frames take `frameSeconds` each.
struct Game {
    Game(std::shared_ptr<const Configuration::GameConfig> config, double frameSeconds)
        : context(std::make_unique<Engine::MemoryPreferenceStore>(), std::move(config)), step(frameSeconds) {
        Init();
    }
    Game(std::shared_ptr<const Content::ConfigAssets> assets, double frameSeconds)
        : context(std::make_unique<Engine::MemoryPreferenceStore>(), std::move(assets)), step(frameSeconds) {
        Init();
    }
    // Both constructors end here, once the context and the step are set. The step and the screen
    // size must be in place before the game is built, or it could start from other values.
    void Init() {
        world.scene.GetTime().SetFixedStep(step);
        world.scene.GetInput().screenWidth = 1280;
        world.scene.GetInput().screenHeight = 720;
        meta = &Controller::BuildGame(world.scene, context);
    }
    ~Game() { world.scene.Clear(); }

    void Seconds(double seconds) {
        // Rounds to the nearest whole frame: 0.6 s at 1/16 s is 9.6 frames, so 10 are run, which
        // is 0.625 s.
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5); ++i) world.scene.Frame(step);
    }
    bool ProbeAttached() { return meta->sceneObject().GetComponent<Utils::FPSCounter>() != nullptr; }
    std::vector<std::pair<int, int>> Resolutions() {
        std::vector<std::pair<int, int>> sizes;
        // Having no screen service counts as having made no change, so the list is then empty.
        if (auto* screen = world.scene.FindService<Engine::Screen>())
            for (const auto& change : screen->Changes()) {
                EXPECT_TRUE(change.fullScreen);
                sizes.emplace_back(change.width, change.height);
            }
        return sizes;
    }

    TestSupport::ClockedScene world;
    Controller::GameContext context;
    double step;
    Meta::Meta* meta = nullptr;
};

TEST(AdaptiveResolution, ALowFrameRateTriesFactorsNineTenthsAndEightTenthsThenStopsAboveTheMinimum) {
    Game game(Config({}), 1.0 / 16);  // 16 frames a second, far below 45
    // Ten frames make 0.625 s, which is past the 0.5 s delay but too early for a verdict.
    game.Seconds(0.6);
    EXPECT_TRUE(game.ProbeAttached());
    EXPECT_TRUE(game.Resolutions().empty());
    game.Seconds(10);
    // 1 - 0.1 and 1 - 0.1 - 0.1 in single precision; the next factor falls just under 0.7.
    const float second = 1.0f - 0.1f - 0.1f;
    // The second factor is a hair under 0.8 in single precision and the cast drops the fraction,
    // so the expected size is 1023 x 575 and not 1024 x 576. Writing 0.8f here would break the
    // comparison.
    EXPECT_EQ(game.Resolutions(), (std::vector<std::pair<int, int>>{
                                      {1152, 648},
                                      {static_cast<int>(1280.0f * second), static_cast<int>(720.0f * second)}}));
    EXPECT_FALSE(game.ProbeAttached());
    // Only once a launch, and only ever lower.
    game.Seconds(10);
    EXPECT_EQ(game.Resolutions().size(), 2u);
    EXPECT_NEAR(game.world.scene.Service<Engine::Screen>().RenderScale(), 0.8f, 1e-3f);
}

TEST(AdaptiveResolution, AnAverageExactlyAtTheTargetLeavesTheResolutionAndOneBelowLowersIt) {
    struct Case {
        int target;
        std::size_t changes;
    };
    // 32 frames a second measure exactly 32 (1/32 is exact in single precision).
    for (const Case c : {Case{32, 0}, Case{33, 1}}) {
        SCOPED_TRACE(c.target);
        Adaptive adaptive;
        adaptive.minTargetFrameRate = c.target;
        // With a step of 0.1 only the factor 0.9 stays above this minimum, so the number of
        // changes is 1 if the resolution was lowered and 0 if not.
        adaptive.minResolutionResize = 0.85f;
        Game game(Config(adaptive), 1.0 / 32);
        // 45 frames, about 1.41 s: long enough for an average to exist, short enough for the probe
        // to be still there to be asked.
        game.Seconds(1.4);
        ASSERT_TRUE(game.ProbeAttached());
        EXPECT_EQ(game.meta->sceneObject().GetComponent<Utils::FPSCounter>()->AverageFPS(), 32);
        game.Seconds(5);
        EXPECT_EQ(game.Resolutions().size(), c.changes);
        EXPECT_FALSE(game.ProbeAttached());
    }
}

TEST(AdaptiveResolution, SwitchedOffNoProbeIsEverAttached) {
    Adaptive adaptive;
    adaptive.enabled = false;
    Game game(Config(adaptive), 1.0 / 16);
    // Asked after every second and not just at the end, because a probe that had finished its work
    // would be gone by then.
    for (int second = 0; second < 5; ++second) {
        game.Seconds(1);
        EXPECT_FALSE(game.ProbeAttached());
    }
    EXPECT_TRUE(game.Resolutions().empty());
}

TEST(AdaptiveResolution, ASteadySixtyFramesMeasuresFiftyNineAndLeavesTheBundledGameAtFullResolution) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok());
    ASSERT_TRUE(loaded.assets->gameConfig->EnableAdaptiveResolution());
    Game game(loaded.assets, 1.0 / 60);
    const float delay = loaded.assets->gameConfig->StartOptimizationDelay();
    // The delay is read from the bundled data, so the test keeps its timing when that value
    // changes.
    game.Seconds(delay + 0.5);
    ASSERT_TRUE(game.ProbeAttached());
    // The single-precision value nearest to 1/60 lies slightly above it, so its reciprocal is just
    // under 60 and a whole-number average reads 59. A bundled target of 60 would therefore lower
    // the resolution even on a steady 60 frames.
    EXPECT_EQ(game.meta->sceneObject().GetComponent<Utils::FPSCounter>()->AverageFPS(), 59);
    game.Seconds(3);
    EXPECT_TRUE(game.Resolutions().empty());
    EXPECT_FALSE(game.ProbeAttached());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
