#pragma once
// The level as content describes it: the visuals of the world's templates, the walkable
// ground, and the block and monster zones laid out around the start.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/BlocksConfig.h"
#include "config/MonstersConfig.h"
#include "content/WorldTemplates.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Content {

struct LevelBlockKind {
    std::shared_ptr<const Configuration::BlockInfo> blockInfo;
    std::int32_t weight = 1;
};

struct LevelBlocksZone {
    std::string id;
    Engine::Vector3 position{0, 0, 0};
    std::int32_t zoneWidthInCells = 1;
    std::int32_t zoneHeightInCells = 1;
    std::int32_t weightOfVoid = 1;
    std::vector<LevelBlockKind> kinds;
    std::optional<Engine::Color> groundColor;  // a patch of ground marking the zone
};

struct LevelMonstersZone {
    std::string id;
    Engine::Vector3 position{0, 0, 0};
    std::shared_ptr<const Configuration::EnemyInfo> enemyInfo;
    std::uint32_t monstersAmount = 0;
    float respawnDelay = 0;
    std::int32_t zoneDiameterInCells = 1;
    float safeZoneRadiusMultiplier = 1;
    std::optional<Engine::Color> groundColor;
};

// A wall on the ground from one point to another: the avatar cannot walk through it, nor can
// monsters find a way across.
struct LevelWall {
    Engine::Vector3 from{0, 0, 0};
    Engine::Vector3 to{0, 0, 0};
    float thickness = 0.6f;
    float height = 1.5f;
    Engine::Color color{0.45f, 0.42f, 0.38f, 1};
};

// One link of the tutorial chain and what its kind reads.
struct LevelTutorialStep {
    enum class Kind {
        PlaceCharacter,
        PlayerTrigger,
        SetupCompass,
        SetupCompassToMainBuilding,
        SetupTutorialView,
        SetupTutorialViewWithDelay,
        ShowCollectResourcesUi,
        WaitForDamageInBlocksZone,
        WaitForScreenClick,
        WaitingForMonsterDeath,
        WaitingForResourcesCollection,
    };
    Kind kind = Kind::WaitForScreenClick;
    bool isSaved = false;
    bool isIgnoreInProgress = false;
    bool isAnalyticReport = false;
    std::string analyticsEventName;
    // The message shown while the step waits, so that the player sees what it waits for;
    // -1: the step shows none of its own.
    std::int32_t waitMessage = -1;
    Engine::Vector3 position{0, 0, 0};
    float rotationY = 0;  // degrees
    float radius = 2;     // trigger steps
    std::int32_t uiStep = 0;
    float delay = 0;
    float resourcesDelay = 0;
    float messageDelay = 0;
    float uiFadeOutTime = 2;
    float searchRadius = 6;
    float searchTimeout = 0.5f;
};

// A building the tutorial points at once it is affordable, or a place the camera visits.
struct LevelTutorialBuildingStep {
    enum class Kind { SpecBuildingCompass, GatesCompass, WaitForBuilding };
    Kind kind = Kind::SpecBuildingCompass;
    std::int32_t uniqueId = 0;
    std::string building;            // compass steps: the building's id in the buildings file
    std::vector<std::string> gates;  // ids of gates, at least one open (or none listed)
    Engine::Vector3 position{0, 0, 0};  // wait steps
    Model::Loot cost;                   // wait steps
    std::string text;                   // wait steps
};

// A hint of the overlay: one text, or several parts shown one after another.
struct LevelTutorialMessage {
    std::string text;
    std::vector<std::string> parts;
    float delayShowItem = 0.5f;
    float lifeTime = 5;
};

struct LevelTutorial {
    float destroyGatesTime = 3;
    float buildingsCameraSpeed = 12;
    float buildingsCameraWaitUiTime = 2.5f;
    float buildingArrowJumpHeight = 3;
    float buildingArrowJumpPeriod = 1;
    float timeoutHideTextViewItem = 0.4f;
    std::vector<LevelTutorialMessage> messages;  // numbered from 0
    std::string progressTitle;
    bool showProgress = true;
    LevelBlocksZone blocksZone;
    float blocksZoneTriggerRadius = 4;
    std::vector<LevelTutorialStep> steps;
    std::vector<LevelTutorialBuildingStep> buildingSteps;
};

// The overlay's messages the steps show by number.
inline constexpr std::size_t kTutorialMessageCount = 5;

struct Level {
    std::vector<ModelVisual> models;
    std::vector<EffectVisual> effects;
    Configuration::EffectName blockHitEffect;
    Configuration::EffectName monsterHitEffect;
    // The walkable ground, a rectangle of the x-z plane.
    Engine::Vector2 groundMin{-50, -50};
    Engine::Vector2 groundMax{50, 50};
    // The low wall round the ground that keeps everyone on it.
    Engine::Color rimColor{0.45f, 0.42f, 0.38f, 1};
    std::vector<LevelWall> walls;
    // level/navmesh.bin: the navigation mesh built from the ground and the walls, when the
    // content ships it (empty else); used only while it still matches them.
    std::vector<std::uint8_t> navMeshCache;
    std::vector<LevelBlocksZone> blocksZones;
    std::vector<LevelMonstersZone> monstersZones;
    // The first minutes' guided steps; none in a level without a tutorial.
    std::optional<LevelTutorial> tutorial;
};

}  // namespace Tessaloom::Gorvex::Content
