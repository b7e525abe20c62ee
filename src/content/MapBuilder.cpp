#include "content/MapBuilder.h"

#include <map>

#include "content/AnimatorLoader.h"
#include "content/WorldBuilder.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Exceptions.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/PlayerUpgradesBuilding.h"

namespace Tessaloom::Gorvex::Content {

using Engine::SceneObject;
using Engine::Vector3;
namespace Buildings = Gameplay::Buildings;
namespace Views = Gameplay::ViewControllers;

namespace {

constexpr const char* kGroundCircle = "BuildingGroundCircle";
constexpr float kMainShadowSize = 4.6f;  // past the main building's foundation
constexpr float kBuildingShadowSize = 3.1f;  // a thin rim round a building's foundation

SceneObject& Child(Engine::Scene& scene, const std::string& name, SceneObject& parent, Vector3 at = {0, 0, 0}) {
    SceneObject& o = scene.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(at);
    return o;
}

// The trigger on the root and the ground circle that shows it; the radius comes at setup.
Buildings::ScalableBuildingTrigger& AddTrigger(Engine::Scene& scene, SceneObject& root) {
    auto& sphere = root.AddComponent<Engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    SceneObject& circle = scene.Instantiate(kGroundCircle, &root.transform());
    return root.AddComponent<Buildings::ScalableBuildingTrigger>(&sphere, &circle);
}

Buildings::BaseBuilding::Settings BaseSettings(Engine::Scene& scene, SceneObject& root, const BuildingTexts& texts,
                                               bool groundLabel) {
    Buildings::BaseBuilding::Settings s;
    s.id = texts.id;
    s.buildingName = texts.buildingName;
    s.buildingDescription = texts.buildingDescription;
    s.buildingGoalText = texts.buildingGoalText;
    s.skinRoot = &Child(scene, "Skin", root);
    s.scalableBuildingTrigger = &AddTrigger(scene, root);
    if (groundLabel) s.groundStatusLabel = &Child(scene, "GroundLabel", root, {0, 0.05f, -2}).AddComponent<Views::TextLabel>();
    return s;
}

}  // namespace

void RegisterBuildingTemplates(Engine::Scene& scene) {
    if (scene.HasTemplate(kGroundCircle)) return;
    scene.RegisterTemplate(kGroundCircle, [](Engine::Scene& s) -> SceneObject& {
        SceneObject& circle = s.CreateObject(kGroundCircle);
        // A flat disc of diameter 2 at scale 1, so that its scale is the trigger's radius.
        SceneObject& disc = s.CreateObject("Disc", &circle.transform());
        disc.transform().SetLocalScale({2, 0.02f, 2});
        disc.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cylinder, Engine::Color{1, 1, 1, 0.35f});
        return circle;
    });
}

Buildings::SpecBuilding& BuildSpecBuilding(Engine::Scene& scene, const SpecBuildingContent& content) {
    RegisterBuildingTemplates(scene);
    SceneObject& root = scene.CreateObject(content.texts.id);
    root.transform().SetPosition(content.position);
    Buildings::BaseBuilding::Settings base = BaseSettings(scene, root, content.texts, true);
    AddShadow(scene, root, kBuildingShadowSize, true);
    Buildings::SpecBuilding::SpecSettings spec;
    spec.isBuilt = content.isBuilt;
    spec.lvlupCosts = content.lvlupCosts;
    spec.prefabFundamentSkin = content.prefabFundamentSkin;
    spec.specInfos = content.specInfos;
    spec.iconPrefab = content.iconPrefab;
    spec.vfxRoot = &Child(scene, "Vfx", root, {0, 1, 0});
    spec.skins = content.skins;
    if (content.priceCallout)
        spec.resourcesView = &Child(scene, "PriceCallout", root, {0, 3, 0}).AddComponent<Views::BuildingResourcesView>();
    spec.groundLabelText = content.texts.groundLabelText;
    if (content.kind == SpecBuildingContent::Kind::AutoMine) {
        auto& counter = Child(scene, "MinedCounter", root, {0, 4, 0}).AddComponent<Views::ResourcesMinedView>();
        return root.AddComponent<Buildings::AutoMineBuilding>(std::move(base), std::move(spec), content.resourceType,
                                                              &counter);
    }
    return root.AddComponent<Buildings::PlayerUpgradesBuilding>(std::move(base), std::move(spec));
}

Buildings::GatesBuilding& BuildGates(Engine::Scene& scene, const GatesContent& content) {
    RegisterBuildingTemplates(scene);
    SceneObject& root = scene.CreateObject(content.texts.id);
    root.transform().SetPosition(content.position);
    root.transform().SetRotation(Engine::Euler(0, content.rotationY, 0));
    Buildings::BaseBuilding::Settings base = BaseSettings(scene, root, content.texts, true);
    if (!content.skin.empty()) scene.Instantiate(content.skin, &base.skinRoot->transform());

    // The leaf lives outside the skin: hiding the gate clears the skin while the leaf flies.
    SceneObject& animations = Child(scene, "Animations", root);
    Engine::Animator* animator = nullptr;
    if (auto controller = FindAnimatorController(scene, kGatesAnimator))
        animator = &animations.AddComponent<Engine::Animator>(std::move(controller));
    SceneObject& leaf = content.model.empty() ? Child(scene, "Leaf", animations)
                                              : scene.Instantiate(content.model, &animations.transform());
    Buildings::GatesAnimationsController::Settings anim;
    anim.animator = animator;
    anim.gatesTransform = &leaf;
    anim.delayBeforeFlyUp = content.delayBeforeFlyUp;
    anim.flyUpHeight = content.flyUpHeight;
    anim.flyUpTime = content.flyUpTime;
    auto& animationsController = animations.AddComponent<Buildings::GatesAnimationsController>(anim);

    Buildings::GatesBuilding::GatesSettings gates;
    gates.cost = content.cost;
    gates.resourcesView = &Child(scene, "PriceCallout", root, {0, 3, 0}).AddComponent<Views::BuildingResourcesView>();
    gates.triggerRing = base.scalableBuildingTrigger->CircleRenderer();
    gates.animationsController = &animationsController;
    gates.groundLabelText = content.texts.groundLabelText;
    return root.AddComponent<Buildings::GatesBuilding>(std::move(base), std::move(gates));
}

Buildings::MainBuilding& BuildMainBuilding(Engine::Scene& scene, const MainBuildingContent& content) {
    RegisterBuildingTemplates(scene);
    SceneObject& root = scene.CreateObject("MainBuilding");
    root.transform().SetPosition(content.position);
    if (!content.skin.empty()) scene.Instantiate(content.skin, &Child(scene, "Skin", root).transform());
    SceneObject& respawn = Child(scene, "RespawnPoint", root, content.respawnOffset);
    // The main quad: it takes in the small quads that touch it, so the ground by the building
    // is darkened once.
    AddShadow(scene, root, kMainShadowSize, true, true);
    return root.AddComponent<Buildings::MainBuilding>(&AddTrigger(scene, root), &respawn);
}

Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content) {
    for (const ModelVisual& model : content.models) RegisterModel(scene, model);
    Buildings::Map::Settings settings;
    std::map<std::string, Buildings::GatesBuilding*> gatesById;
    for (const auto& entry : content.buildings) {
        if (const auto* spec = std::get_if<SpecBuildingContent>(&entry)) {
            settings.buildings.push_back(&BuildSpecBuilding(scene, *spec));
        } else {
            const auto& gatesContent = std::get<GatesContent>(entry);
            Buildings::GatesBuilding& gates = BuildGates(scene, gatesContent);
            gatesById[gatesContent.texts.id] = &gates;
            settings.buildings.push_back(&gates);
        }
    }
    for (const MapZoneContent& zone : content.mapZones) {
        std::vector<Buildings::GatesBuilding*> gates;
        for (const std::string& id : zone.gates) {
            auto it = gatesById.find(id);
            if (it == gatesById.end())
                throw Engine::ArgumentException("Map zone " + zone.name + " names the gate " + id +
                                                ", which the map does not hold.");
            gates.push_back(it->second);
        }
        settings.mapZones.push_back(&scene.CreateObject("MapZone_" + zone.name)
                                         .AddComponent<Buildings::MapZone>(gates, zone.dollars, zone.meat, zone.coins));
    }
    settings.mainBuilding = &BuildMainBuilding(scene, content.mainBuilding);
    return scene.CreateObject("Map").AddComponent<Buildings::Map>(std::move(settings));
}

Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content, const WorldObjects& zones) {
    Buildings::Map& map = BuildMap(scene, content);
    for (auto* zone : zones.blocksZones) map.AddBlocksZone(*zone);
    for (auto* zone : zones.monstersZones) map.AddMonstersZone(*zone);
    return map;
}

}  // namespace Tessaloom::Gorvex::Content
