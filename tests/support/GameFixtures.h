#pragma once
// Small pieces the game's tests share: a scene on a virtual device clock and a
// configuration with the values the start-up reads.
#include <cstdint>
#include <memory>

#include "config/GameConfig.h"
#include "engine/time/Clock.h"
#include "engine/scene/Scene.h"

namespace TestSupport {

// 2024-03-10T12:00:00Z.
inline constexpr std::int64_t kTestStartUtcTicks = 638'456'688'000'000'000;

// A scene whose device clock starts at `startUtcTicks` and follows the scene's game time.
class ClockedScene {
public:
    explicit ClockedScene(std::int64_t startUtcTicks = kTestStartUtcTicks) {
        scene.GetTime().SetFixedStep(1.0 / 60.0);
        clock = std::make_unique<Engine::VirtualClock>(startUtcTicks, [this] { return scene.GetTime().TimeSinceStart(); });
        scene.SetClock(*clock);
    }
    ~ClockedScene() { scene.Clear(); }
    ClockedScene(const ClockedScene&) = delete;
    ClockedScene& operator=(const ClockedScene&) = delete;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Frame(1.0 / 60.0);
    }

    Engine::Scene scene;
    std::unique_ptr<Engine::VirtualClock> clock;
};

inline std::shared_ptr<const Tessaloom::Gorvex::Configuration::GameConfig> MakeTestGameConfig(
    std::int32_t autosavePeriodMs = 5000, Tessaloom::Gorvex::Configuration::ShopConfig shopConfig = {}) {
    using namespace Tessaloom::Gorvex::Configuration;
    FormulasConfig::Fields formulas;
    formulas.healthB = 100;
    formulas.healthK = 1.1f;
    formulas.damageB = 10;
    formulas.damageK = 1.1f;
    formulas.movementSpeedB = 4.5f;
    formulas.attackSpeedB = 1.25f;
    formulas.backpackSizeB = 10.5f;  // rounds to 10: halves go to even
    formulas.critChanceB = 0.05f;
    formulas.splashChanceB = 0.1f;
    SpecsConfig::Fields specs;
    specs.specLevelsPerBuildingLevel = 5;
    specs.maxBuildingsLevel = 5;
    CharacterConfig::Fields character;
    character.characterStatusAutosavePeriodMs = autosavePeriodMs;
    GameConfig::Fields fields;
    fields.formulasConfig = FormulasConfig(formulas);
    fields.specsConfig = SpecsConfig(specs);
    fields.characterConfig = CharacterConfig(character);
    fields.shopConfig = std::move(shopConfig);
    return std::make_shared<GameConfig>(std::move(fields));
}

}  // namespace TestSupport
