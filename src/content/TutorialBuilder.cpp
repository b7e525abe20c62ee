/*
 * Turns the tutorial's content into scene objects under one root. BuildTutorial fills the overlay
 * look and registers the templates, then builds the block zone, because a step that waits for
 * damage takes a reference to it. After that come the root with its driver and the linear steps,
 * handed to the driver in content order. Building steps take another path: their gates and
 * buildings are looked up in the map, and they are not added to the driver's chain. Content that
 * cannot be met, such as an unknown building, ends the build with an exception.
 */
#include "content/TutorialBuilder.h"

#include <cmath>

#include "config/GameConfig.h"
#include "content/Level.h"
#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "gameplay/world/BlocksZone.h"
#include "tutorial/BuildingActivation.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialLooks.h"
#include "tutorial/TutorialSteps.h"

namespace Tessaloom::Gorvex::Tutorial {

namespace {

using Content::LevelTutorialBuildingStep;
using Content::LevelTutorialStep;
using Engine::SceneObject;

// Creates a step's object as a child of the root. The turn comes in degrees, while the quaternion
// (w, x, y, z) needs the cosine and sine of half of it in radians, hence 360 and not 180: a turn
// of 90 gives a half angle of 0.785 and the quaternion (0.707, 0, 0.707, 0).
SceneObject& StepObject(Engine::Scene& scene, Engine::SceneObject& root, const std::string& name,
                        const Engine::Vector3& position, float rotationY = 0) {
    SceneObject& object = scene.CreateObject(name, &root.transform());
    object.transform().SetPosition(position);
    const float half = rotationY * 3.14159265f / 360.0f;
    object.transform().SetRotation(Engine::Quaternion(std::cos(half), 0, std::sin(half), 0));
    return object;
}

// A trigger reports what enters the sphere without blocking its way.
void Trigger(SceneObject& object, float radius) {
    auto& sphere = object.AddComponent<Engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(radius);
}

// Returns null when the content has no block zone, which an empty id stands for; BuildStep then
// refuses a step that needs one. The zone is created at the top of the scene, as the tutorial's
// root does not exist yet when this runs.
TutorialBlocksZone* BuildZone(Engine::Scene& scene, const Content::LevelTutorial& content,
                              const Configuration::GameConfig& config) {
    const Content::LevelBlocksZone& z = content.blocksZone;
    if (z.id.empty()) return nullptr;
    Gameplay::Spawners::BlocksZone::Settings settings;
    settings.id = z.id;
    settings.zoneWidthInCells = z.zoneWidthInCells;
    settings.zoneHeightInCells = z.zoneHeightInCells;
    settings.weightOfVoid = z.weightOfVoid;
    // The settings take bare pointers to block infos that the content holds, one reason why the
    // content has to outlive the scene.
    for (const Content::LevelBlockKind& kind : z.kinds) settings.spawnObjects.push_back({kind.blockInfo.get(), kind.weight});
    SceneObject& object = scene.CreateObject(z.id);
    object.transform().SetPosition(z.position);
    auto& zone = object.AddComponent<Gameplay::Spawners::BlocksZone>(std::move(settings));
    if (z.groundColor) {
        const float cell = config.BlocksConfig().GenerationCellSize();
        SceneObject& patch = scene.CreateObject("Ground", &object.transform());
        patch.transform().SetLocalPosition({0, 0.01f, 0});
        // The plane is 10 units wide at scale 1, hence the division. The extra cell leaves a
        // margin of half a cell on each side: 9 cells of 2 units give (18 + 2) / 10 = 2, a patch
        // 20 units wide.
        patch.transform().SetLocalScale({(z.zoneWidthInCells * cell + cell) / 10, 1, (z.zoneHeightInCells * cell + cell) / 10});
        patch.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Plane, *z.groundColor);
    }
    return &object.AddComponent<TutorialBlocksZone>(zone);
}

// Makes one object for the step and adds the component its kind asks for. The name carries the
// step's index in the content, Step0 for the first, and turns up in the exceptions below. Flags
// and the place in the chain are left to the caller.
LinearTutorialStep& BuildStep(Engine::Scene& scene, SceneObject& root, const LevelTutorialStep& s, std::size_t index,
                              const Content::LevelTutorial& content, TutorialBlocksZone* zone) {
    using Kind = LevelTutorialStep::Kind;
    const std::string name = "Step" + std::to_string(index);
    SceneObject& object = StepObject(scene, root, name, s.position, s.rotationY);
    switch (s.kind) {
        case Kind::PlaceCharacter: return object.AddComponent<PlaceCharacter>();
        case Kind::PlayerTrigger:
            Trigger(object, s.radius);
            return object.AddComponent<PlayerTrigger>();
        case Kind::SetupCompass: return object.AddComponent<SetupCompass>();
        case Kind::SetupCompassToMainBuilding: return object.AddComponent<SetupCompassToMainBuilding>();
        case Kind::SetupTutorialView:
            // The number in the content becomes the view type by its value, so reordering the
            // enumerators would change what existing levels show.
            return object.AddComponent<SetupTutorialView>(static_cast<SetupTutorialView::ViewType>(s.uiStep));
        case Kind::SetupTutorialViewWithDelay:
            return object.AddComponent<SetupTutorialViewWithDelay>(static_cast<SetupTutorialView::ViewType>(s.uiStep),
                                                                   s.delay);
        case Kind::ShowCollectResourcesUi: return object.AddComponent<ShowCollectResourcesUi>(s.resourcesDelay, s.messageDelay);
        case Kind::WaitForDamageInBlocksZone:
            if (!zone) throw Engine::ArgumentException("The tutorial step " + name + " needs the tutorial's block zone.");
            // The step's own position gives way to that of the block zone, and the radius is the
            // content's too, so the trigger is centred on the zone wherever the step was placed.
            object.transform().SetPosition(content.blocksZone.position);
            Trigger(object, content.blocksZoneTriggerRadius);
            return object.AddComponent<WaitForDamageInBlocksZone>(*zone);
        case Kind::WaitForScreenClick: return object.AddComponent<WaitForScreenClick>();
        case Kind::WaitingForMonsterDeath: {
            WaitingForMonsterDeath::Settings settings;
            settings.uiFadeOutTime = s.uiFadeOutTime;
            settings.searchRadius = s.searchRadius;
            settings.searchTimeout = s.searchTimeout;
            settings.objectDetectorPrefab = kTutorialDetectorTemplate;
            return object.AddComponent<WaitingForMonsterDeath>(std::move(settings));
        }
        case Kind::WaitingForResourcesCollection: return object.AddComponent<WaitingForResourcesCollection>();
    }
    // Each case above leaves the function, so only a kind without a case arrives here.
    throw Engine::ArgumentOutOfRangeException("kind", "Unknown tutorial step kind of " + name);
}

// Looks a building up and checks its class in one go. A missing map, an unknown id and a building
// of another class all end in a null pointer and raise the same exception, so callers use the
// reference without a check.
template <class T>
T& RequireBuilding(Gameplay::Buildings::Map* map, const std::string& id) {
    auto* building = map ? dynamic_cast<T*>(map->FindBuilding(id)) : nullptr;
    if (!building)
        throw Engine::ArgumentException("The tutorial points at " + id +
                                        ", which is not a building of that kind in the buildings file.");
    return *building;
}

void BuildBuildingStep(Engine::Scene& scene, SceneObject& root, const LevelTutorialBuildingStep& s,
                       Gameplay::Buildings::Map* map) {
    using Kind = LevelTutorialBuildingStep::Kind;
    std::vector<Gameplay::Buildings::GatesBuilding*> gates;
    // Resolved before the step's object is made, so an unknown gate leaves no half-built step
    // behind. A WaitForBuilding step without gates does not touch the map and can be built without
    // one.
    for (const std::string& id : s.gates) gates.push_back(&RequireBuilding<Gameplay::Buildings::GatesBuilding>(map, id));
    const std::string name = "BuildingStep" + std::to_string(s.uniqueId);
    switch (s.kind) {
        case Kind::SpecBuildingCompass: {
            auto& building = RequireBuilding<Gameplay::Buildings::SpecBuilding>(map, s.building);
            // Compass steps stand where their building stands; the position in the content counts
            // only for WaitForBuilding.
            SceneObject& object = StepObject(scene, root, name, building.transform().Position());
            object.AddComponent<TutorialSpecBuildingsActivationCompass>(s.uniqueId, std::move(gates), building);
            return;
        }
        case Kind::GatesCompass: {
            auto& building = RequireBuilding<Gameplay::Buildings::GatesBuilding>(map, s.building);
            SceneObject& object = StepObject(scene, root, name, building.transform().Position());
            object.AddComponent<TutorialGatesActivationCompass>(s.uniqueId, std::move(gates), building);
            return;
        }
        case Kind::WaitForBuilding: {
            SceneObject& object = StepObject(scene, root, name, s.position);
            object.AddComponent<TutorialWaitForBuildingActivation>(s.uniqueId, std::move(gates), s.cost, s.text);
            return;
        }
    }
}

}  // namespace

Tutorial& BuildTutorial(Engine::Scene& scene, const Content::LevelTutorial& content,
                        const Configuration::GameConfig& config, const TutorialSceneReferences& refs) {
    TutorialOverlayLook look;
    for (const Content::LevelTutorialMessage& m : content.messages)
        look.messages.push_back({m.text, m.parts, m.delayShowItem, m.lifeTime});
    look.progressTitle = content.progressTitle;
    look.showProgress = content.showProgress;
    look.timeoutHideTextViewItem = content.timeoutHideTextViewItem;
    // A step is a progress stage only if it is saved and not ignored in the progress: one saved
    // step, one saved but ignored and one unsaved give 1. The count must be complete before the
    // look goes to the templates.
    for (const LevelTutorialStep& step : content.steps)
        if (step.isSaved && !step.isIgnoreInProgress) ++look.progressStages;
    RegisterTutorialTemplates(scene, look);

    TutorialConfig::Fields fields;
    fields.destroyGatesTime = content.destroyGatesTime;
    fields.blocksConfig = &config.BlocksConfig();
    fields.buildingsCameraSpeed = content.buildingsCameraSpeed;
    fields.buildingsCameraWaitUiTime = content.buildingsCameraWaitUiTime;
    fields.arrowPrefab = kTutorialArrowTemplate;
    fields.buildingArrowJumpHeight = content.buildingArrowJumpHeight;
    fields.buildingArrowJumpPeriod = content.buildingArrowJumpPeriod;

    TutorialBlocksZone* zone = BuildZone(scene, content, config);

    // Lasts until the function returns, so it spans the root, the driver and all the steps. The
    // block zone, created before it, lies outside.
    Engine::Scene::Construction hold(scene);
    SceneObject& root = scene.CreateObject(kTutorialObjectName);
    Tutorial::References references;
    references.tutorialConfig = std::make_shared<TutorialConfig>(std::move(fields));
    references.meta = refs.meta;
    references.character = refs.character;
    references.mainBuilding = refs.map ? refs.map->GetMainBuilding() : nullptr;
    references.followCamera = refs.followCamera;
    references.joystick = refs.joystick;
    references.tutorialCanvasPrefab = kTutorialCanvasTemplate;
    Tutorial& tutorial = root.AddComponent<Tutorial>(std::move(references));

    for (std::size_t i = 0; i < content.steps.size(); ++i) {
        const LevelTutorialStep& s = content.steps[i];
        LinearTutorialStep& step = BuildStep(scene, root, s, i, content, zone);
        // The flags are in place before the driver receives the step. The values are matched by
        // position, so their order here must follow the order of the fields.
        step.SetFlags({s.isSaved, s.isIgnoreInProgress, s.isAnalyticReport, s.analyticsEventName, s.waitMessage});
        tutorial.AddStep(step);
    }
    if (!content.buildingSteps.empty()) {
        SceneObject& managerObject = scene.CreateObject("BuildingsActivationManager", &root.transform());
        // The manager exists only when there are building steps. It joins the driver as a free
        // step, apart from the chain AddStep fills, and is added before the first building step is
        // made.
        tutorial.AddFreeStep(managerObject.AddComponent<BuildingsActivationManager>());
        for (const LevelTutorialBuildingStep& s : content.buildingSteps) BuildBuildingStep(scene, root, s, refs.map);
    }
    return tutorial;
}

}  // namespace Tessaloom::Gorvex::Tutorial
