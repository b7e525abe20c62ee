/*
 * Builds a complete game for a UI test and plays its first second. The configuration starts from
 * shared base values, which the test's ConfigEdit may change before it is frozen into a shared
 * const object; the service settings go through a SettingsEdit in the same way. Both reach the
 * game through the context, so they must be settled before BuildGame runs. Afterwards a test
 * presses and reads the interface through `ui`, looks at the model through Player(), and counts
 * saves through Writes().
 */
#pragma once
// A running game with its interface on a 1280 x 720 screen, with a configuration the test
// tailors (shop catalogue, rates, offers, death delay) and the store and video stand-ins
// on short delays; driven through the UI like a player's finger.
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <string>

#include "support/StoreView.h"
#include "config/GameConfig.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTestDriver.h"
#include "model/Player.h"
#include "services/ServiceSettings.h"
#include "support/GameFixtures.h"
#include "ui/Interface.h"

namespace UiTest {

using ConfigEdit = std::function<void(Tessaloom::Gorvex::Configuration::GameConfig::Fields&)>;
using SettingsEdit = std::function<void(Services::ServiceSettings&)>;

// Sets the values the tests share and leaves the remaining fields at their defaults. The result is
// const, so `edit` is the one place to change it.
inline std::shared_ptr<const Tessaloom::Gorvex::Configuration::GameConfig> MakeOfferGameConfig(const ConfigEdit& edit) {
    using namespace Tessaloom::Gorvex::Configuration;
    FormulasConfig::Fields formulas;
    formulas.healthB = 100;
    formulas.healthK = 1.1f;
    formulas.damageB = 10;
    formulas.damageK = 1.1f;
    formulas.movementSpeedB = 4.5f;
    formulas.attackSpeedB = 1.25f;
    formulas.backpackSizeB = 10.5f;
    formulas.critChanceB = 0.05f;
    formulas.splashChanceB = 0.1f;
    SpecsConfig::Fields specs;
    specs.specLevelsPerBuildingLevel = 5;
    specs.maxBuildingsLevel = 5;
    CharacterConfig::Fields character;
    character.characterStatusAutosavePeriodMs = 5000;
    PriceConfig::Fields prices;
    prices.oneGemForResource = 0.1f;
    prices.defaultDollarsForGem = 10;
    prices.defaultMeatForGem = 5;
    prices.defaultCoinsForGem = 2;
    IconsConfig::Fields icons;
    icons.imageGift = "icon_gift";
    icons.imageSpeedBoost = "icon_boost_speed";
    icons.imageDamageBoost = "icon_boost_damage";
    // The same sprite goes into both the big and the small list, so an icon name a test reads
    // shows the resource but not which list it came from.
    for (auto [type, sprite] : {std::pair{Tessaloom::Gorvex::Model::ResourceType::Dollars, "icon_dollar_big"},
                                std::pair{Tessaloom::Gorvex::Model::ResourceType::Meat, "icon_meat_big"},
                                std::pair{Tessaloom::Gorvex::Model::ResourceType::Coins, "icon_coin_big"},
                                std::pair{Tessaloom::Gorvex::Model::ResourceType::Gems, "icon_gem_big"}}) {
        icons.fillBackpackRewardedAdBigIcons.push_back({type, sprite});
        icons.fillBackpackRewardedAdIcons.push_back({type, sprite});
    }
    GameConfig::Fields fields;
    fields.formulasConfig = FormulasConfig(formulas);
    fields.specsConfig = SpecsConfig(specs);
    fields.characterConfig = CharacterConfig(character);
    fields.priceConfig = PriceConfig(prices);
    fields.iconsConfig = IconsConfig(icons);
    // Runs last, so the edit sees the base values and wins over them. Assigning a whole section,
    // such as priceConfig, drops what was set for that section above. An empty edit is skipped,
    // since calling it would throw.
    if (edit) edit(fields);
    return std::make_shared<GameConfig>(std::move(fields));
}

// A store in memory that counts the writes of each key.
using CountingStore = TestSupport::StoreView;

struct OfferGame {
    // All three arguments can be left out. Tests that need more than an edit, such as those with a
    // death delay, derive from this struct and pass their own.
    explicit OfferGame(const ConfigEdit& edit = {}, const SettingsEdit& settingsEdit = {},
                       Tessaloom::Gorvex::UI::InterfaceLayout layout = {})
        : context(std::make_unique<CountingStore>(), MakeOfferGameConfig(edit)) {
        using namespace Tessaloom::Gorvex;
        scene().GetInput().screenWidth = 1280;
        scene().GetInput().screenHeight = 720;
        Services::ServiceSettings settings;
        settings.receiptKey = "offer-game-key";
        settings.storeInitializeDelaySeconds = 0.2;
        // Starting takes 0.1 s and loading 0.2 s, so a video is ready after about 18 frames, well
        // within the 60 stepped below.
        settings.adsInitializeDelaySeconds = 0.1;
        settings.adsLoadDelaySeconds = 0.2;
        settings.adsVideoSeconds = 1;
        // Comes after the short delays, so a test can replace any of them, as with a video of half
        // a second.
        if (settingsEdit) settingsEdit(settings);
        // Settings and layout must be in the context before BuildGame, which is handed that
        // context to build from.
        context.SetServiceSettings(settings);
        context.SetInterfaceLayout(std::move(layout));
        meta = &Controller::BuildGame(scene(), context);
        ui.Step(60);  // the game starts, the HUD unlocks, the store and the video service get ready
    }
    // Removes the scene's objects while the context is still there; the context is destroyed
    // before the world, as it is declared after it.
    ~OfferGame() { world.scene.Clear(); }

    Engine::Scene& scene() { return world.scene; }
    Tessaloom::Gorvex::Model::Player& Player() {
        return static_cast<Tessaloom::Gorvex::Model::Player&>(*meta->Player());
    }
    // The cast holds because the constructor put a CountingStore into the context. The count
    // includes the start, so tests compare two readings.
    int Writes(const std::string& key) { return static_cast<CountingStore&>(context.Store()).writes[key]; }
    // Whether the object at the path exists and is shown.
    bool Shown(const std::string& path) const {
        // The lookup throws when it finds nothing, which here simply means not shown. A mistyped
        // path gives the same answer.
        try {
            return ui.Find(path).ActiveInHierarchy();
        } catch (const Engine::ArgumentException&) {
            return false;
        }
    }

    // Declared first and so destroyed last: the driver below holds on to its scene.
    TestSupport::ClockedScene world;
    Tessaloom::Gorvex::Controller::GameContext context;
    Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
    Engine::UI::UiTestDriver ui{world.scene};
};

inline constexpr const char* kHud = "Canvas/Screens/GameScreen";
inline constexpr const char* kShop = "Canvas/Screens/ShopScreen";
inline constexpr const char* kShopContent = "Canvas/Screens/ShopScreen/Products/Content";

}  // namespace UiTest
