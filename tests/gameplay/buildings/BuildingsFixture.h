/*
 * Builds a world in which buildings can be created from content and their callbacks counted. The
 * constructor attaches the game time, hands the constant formulas to the game and registers the
 * models, all of which has to happen before a building is made. A test then takes content from
 * Upgrades or Mine, alters it if needed and passes it to Make, which builds it, sets it up with
 * the shared specs and player, and wires its callbacks to the counters. From there the test moves
 * the avatar, the wallet or the clock and reads the counters.
 */
#pragma once
// Buildings on the avatar's small world: the game clock follows the scene's virtual device
// clock, the formulas use constant prices and values unless a test changes them, and
// buildings are made as the map's content makes them.
#include <memory>
#include <string>
#include <vector>

#include "config/Formulas.h"
#include "config/FormulasConfig.h"
#include "config/SpecsConfig.h"
#include "content/MapBuilder.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/PlayerUpgradesBuilding.h"
#include "gameplay/characters/AvatarFixture.h"
#include "model/GameTime.h"

namespace TestSupport {

// Fields not assigned here keep the defaults of the Fields type. A test that needs other numbers
// can change the returned copy and pass it to the BuildingsWorld constructor.
inline Tessaloom::Gorvex::Configuration::FormulasConfig::Fields ConstantFormulas() {
    Tessaloom::Gorvex::Configuration::FormulasConfig::Fields f;
    f.movementSpeedB = 4.5f;
    f.attackSpeedB = 1.25f;
    f.backpackSizeB = 10;
    f.healthB = 100;
    // The one K set here that isn't 1.
    f.healthK = 1.1f;
    f.healthPriceDollarsB = 10;
    f.healthPriceDollarsK = 1;
    f.healthPriceMeatK = 1;
    f.damageB = 10;
    f.damageK = 1;
    f.damagePriceDollarsB = 10;
    f.damagePriceDollarsK = 1;
    f.damagePriceMeatK = 1;
    f.dollarMineSpeedB = 2;
    f.dollarMineSpeedK = 1;
    // This is the capacity a dollar mine shows at its first level, as in a counter ending in
    // "/100".
    f.dollarMineStorageB = 100;
    f.dollarMineStorageK = 1;
    f.dollarMineSpeedPriceDollarsB = 100;
    f.dollarMineSpeedPriceDollarsK = 1;
    f.dollarMineSpeedPriceMeatK = 1;
    f.dollarMineStoragePriceDollarsK = 1;
    f.dollarMineStoragePriceMeatK = 1;
    f.meatMineSpeedB = 1;
    f.meatMineSpeedK = 1;
    f.meatMineStorageB = 50;
    f.meatMineStorageK = 1;
    f.meatMineSpeedPriceDollarsB = 50;
    f.meatMineSpeedPriceDollarsK = 1;
    f.meatMineSpeedPriceMeatB = 7;
    f.meatMineSpeedPriceMeatK = 1;
    f.meatMineStoragePriceDollarsK = 1;
    f.meatMineStoragePriceMeatK = 1;
    return f;
}

class BuildingsWorld : public AvatarWorld {
public:
    using SpecBuildingContent = Tessaloom::Gorvex::Content::SpecBuildingContent;
    using GatesContent = Tessaloom::Gorvex::Content::GatesContent;

    // The level limits go through SpecFields into the specs, and the defaults agree with Upgrades:
    // a maximum of five levels, five prices.
    explicit BuildingsWorld(int specLevelsPerBuildingLevel = 10, int maxBuildingsLevel = 5,
                            Tessaloom::Gorvex::Configuration::FormulasConfig::Fields formulasFields = ConstantFormulas())
        : formulas(formulasFields), specs(SpecFields(specLevelsPerBuildingLevel, maxBuildingsLevel)) {
        using namespace Tessaloom::Gorvex;
        // Game time and formulas are set through static calls, not through an object of this
        // world, so two worlds alive at once would share them.
        Gameplay::GameTime::Attach(world.scene);
        Gameplay::GameTime::Setup(Gameplay::GameTimeData());
        Configuration::Formulas::Setup(formulas, specs);
        // The content below refers to models by name, so these names must match its foundation and
        // skins. Content with a new skin name needs that name added here.
        for (const char* name : {"Foundation", "Skin1", "Skin2", "Skin3", "Skin4", "Skin5"}) {
            Content::ModelVisual model;
            model.name = name;
            // One default part, so that the model isn't empty.
            model.parts.emplace_back();
            Content::RegisterModel(world.scene, model);
        }
    }
    // Runs before the base's members are destroyed, so the scene is still there to detach from.
    ~BuildingsWorld() { Tessaloom::Gorvex::Gameplay::GameTime::Detach(world.scene); }

    static SpecBuildingContent Upgrades(std::string id, std::vector<Tessaloom::Gorvex::Model::SpecInfo> infos) {
        SpecBuildingContent c;
        c.texts.id = std::move(id);
        c.texts.groundLabelText = "Build me";
        c.position = {10, 0, 0};
        // One entry per level, starting with the price of building it: an unbuilt building asks
        // 100, then the next levels cost 10, 20, 30 and 40.
        c.lvlupCosts = {{100, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}, {40, 0, 0, 0}};
        c.prefabFundamentSkin = "Foundation";
        c.specInfos = std::move(infos);
        c.skins = {"Skin1", "Skin2", "Skin3"};
        return c;
    }
    static SpecBuildingContent Mine(std::string id, Tessaloom::Gorvex::Model::ResourceType resource, bool built) {
        using Tessaloom::Gorvex::Model::SpecType;
        // Any resource other than Dollars gets the meat specs.
        const bool dollars = resource == Tessaloom::Gorvex::Model::ResourceType::Dollars;
        // Starts from the Upgrades content and so shares its prices, skins and label; only the
        // specs and the fields set below differ.
        SpecBuildingContent c = Upgrades(std::move(id), {{dollars ? SpecType::MoneyMineSpeed : SpecType::MeatMineSpeed, 1},
                                                         {dollars ? SpecType::MoneyMineCapacity : SpecType::MeatMineCapacity, 1}});
        c.kind = SpecBuildingContent::Kind::AutoMine;
        c.resourceType = resource;
        c.isBuilt = built;
        // On the other side of the origin from the Upgrades default, so one of each can stand in
        // the same world, 20 units apart.
        c.position = {-10, 0, 0};
        return c;
    }

private:
    // Defined before Make, which calls them: clang resolves its calls where it stands.
    auto LevelUps() {
        // The callbacks capture this world, so it must outlive the calls the buildings make.
        return [this](Tessaloom::Gorvex::Gameplay::Buildings::SpecBuilding&) { ++levelUps; };
    }
    auto SpecLevelUps() {
        return [this](Tessaloom::Gorvex::Gameplay::Buildings::SpecBuilding&, Tessaloom::Gorvex::Gameplay::Buildings::Spec&) {
            ++specLevelUps;
        };
    }
    auto Popups() {
        return [this](Tessaloom::Gorvex::Gameplay::Buildings::SpecBuilding&) { ++popupsOpened; };
    }

public:
    // Set up as the map sets them up, with the calls counted.
    template <class B = Tessaloom::Gorvex::Gameplay::Buildings::SpecBuilding>
    B& Make(const SpecBuildingContent& content) {
        using namespace Tessaloom::Gorvex::Gameplay::Buildings;
        // The content's kind decides the concrete class, and the cast finds it out because the two
        // classes take different Setup arguments: a mine reports taken resources, an upgrades
        // building needs the player's stats.
        SpecBuilding& building = Tessaloom::Gorvex::Content::BuildSpecBuilding(world.scene, content);
        if (auto* mine = dynamic_cast<AutoMineBuilding*>(&building))
            mine->Setup(specs, *player, LevelUps(), SpecLevelUps(), Popups(), 2, {}, [this] { ++resourcesTaken; });
        else
            dynamic_cast<PlayerUpgradesBuilding&>(building).Setup(specs, *player, LevelUps(), SpecLevelUps(), Popups(), 2,
                                                                  player->PlayerStats(), {});
        // Throws std::bad_cast if B doesn't fit the content's kind, for example AutoMineBuilding
        // asked of plain Upgrades content.
        return dynamic_cast<B&>(building);
    }

    // Walks the avatar to a point and lets the triggers report.
    void Place(const Engine::Vector3& at) {
        // The avatar is put there in one jump; the frame after it is what lets the triggers
        // notice.
        Avatar().transform().SetPosition(at);
        world.Frames(1);
    }
    void SetResources(const Tessaloom::Gorvex::Model::Loot& loot) { player->SetResources(loot); }
    // Runs no frames itself, so a test steps them when something has to react to the new time.
    void AdvanceDeviceClock(double seconds) { world.clock->Advance(seconds); }

    Tessaloom::Gorvex::Configuration::FormulasConfig formulas;
    // Given both to the formulas and to the buildings, so they work from the same limits.
    Tessaloom::Gorvex::Configuration::SpecsConfig specs;
    // The counters add up over all buildings of this world, not per building; only mines raise
    // resourcesTaken.
    int levelUps = 0;
    int specLevelUps = 0;
    int resourcesTaken = 0;
    int popupsOpened = 0;

private:
    // Static because the constructor calls it while the members are still being initialized.
    static Tessaloom::Gorvex::Configuration::SpecsConfig::Fields SpecFields(int p, int max) {
        Tessaloom::Gorvex::Configuration::SpecsConfig::Fields f;
        f.specLevelsPerBuildingLevel = p;
        f.maxBuildingsLevel = max;
        return f;
    }
};

}  // namespace TestSupport
