/*
 * Builds the scene objects of a map from its content description: main building, spec buildings,
 * gates and map zones. BuildMap sets the order: it registers the models, builds the buildings,
 * ties zones to gates by id, then builds the main building and hands the pointers to the Map
 * component. Each building function makes a root and its children and passes the children on,
 * mostly through Settings structs. GroundCircleLook is the part that works at run time: trigger
 * callbacks count the player's entries, and a single routine moves the fill and redraws the circle
 * until it is at rest.
 */
#include "content/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/AnimatorLoader.h"
#include "content/WorldBuilder.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/PlayerUpgradesBuilding.h"
#include "gameplay/common/Obstacles.h"

namespace Tessaloom::Gorvex::Content {

using Engine::SceneObject;
using Engine::Vector3;
namespace Buildings = Gameplay::Buildings;
namespace Views = Gameplay::ViewControllers;

namespace {

constexpr const char* kGroundCircle = "BuildingGroundCircle";
constexpr float kMainShadowSize = 4.6f;  // past the main building's foundation
constexpr float kBuildingShadowSize = 3.1f;  // a thin rim round a building's foundation
// A closed gate's barrier covers its look, and at least this much without one.
constexpr float kGateBarrierHalfWidth = 2.0f;
constexpr float kGateBarrierHalfDepth = 0.3f;
// The barrier's centre is set at half this height, 1.5 above the gate's origin, so the box reaches
// from 0 to 3.
constexpr float kGateBarrierHeight = 3.0f;

// `at` is relative to the parent, so a child follows the root's position and, for gates, its
// rotation.
SceneObject& Child(Engine::Scene& scene, const std::string& name, SceneObject& parent, Vector3 at = {0, 0, 0}) {
    SceneObject& o = scene.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(at);
    return o;
}

constexpr int kRingSegments = 24;
constexpr float kRingWidth = 0.07f;      // of the unit radius: about 0.15 at the bundled radii
// This equals 1 - kRingWidth, the ring's inner edge. If the ring's width changes, this has to
// change with it, or the full fill leaves a gap or runs under the ring.
constexpr float kFillReach = 0.93f;      // the full fill stops just inside the ring
constexpr float kAreaAlpha = 0.12f;
constexpr float kRingAlpha = 0.9f;
constexpr float kFillAlpha = 0.4f;
constexpr float kPulseToWhite = 0.45f;   // the brightest the pulse gets

// The trigger on the root and the ground circle that shows it; the radius comes at setup.
Buildings::ScalableBuildingTrigger& AddTrigger(Engine::Scene& scene, SceneObject& root, const Engine::Color& color) {
    // The ground circle's template must be registered before this runs, which is why the building
    // functions start with RegisterBuildingTemplates. The parts are looked up by the names given
    // there, "Ring", "Fill" and "Area"; a name that is not found leaves its part out, and
    // GroundCircleLook accepts a null fill.
    auto& sphere = root.AddComponent<Engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    SceneObject& circle = scene.Instantiate(kGroundCircle, &root.transform());
    std::vector<Engine::MeshRenderer*> ring;
    if (Engine::Transform* segments = circle.transform().Find("Ring"))
        for (Engine::Transform* segment : segments->Children())
            if (auto* renderer = segment->sceneObject().GetComponent<Engine::MeshRenderer>()) ring.push_back(renderer);
    Engine::Transform* fill = circle.transform().Find("Fill");
    if (Engine::Transform* area = circle.transform().Find("Area"))
        if (auto* renderer = area->sceneObject().GetComponent<Engine::MeshRenderer>())
            renderer->SetColor({color.r, color.g, color.b, kAreaAlpha});
    // The look sits on the root beside the sphere, not on the circle, because it works from the
    // trigger callbacks of that sphere.
    root.AddComponent<GroundCircleLook>(std::move(ring),
                                        fill ? fill->sceneObject().GetComponent<Engine::MeshRenderer>() : nullptr, color);
    return root.AddComponent<Buildings::ScalableBuildingTrigger>(&sphere, &circle);
}

Buildings::BaseBuilding::Settings BaseSettings(Engine::Scene& scene, SceneObject& root, const BuildingTexts& texts,
                                               bool groundLabel, const Engine::Color& circleColor) {
    Buildings::BaseBuilding::Settings s;
    s.id = texts.id;
    s.buildingName = texts.buildingName;
    s.buildingDescription = texts.buildingDescription;
    s.buildingGoalText = texts.buildingGoalText;
    // The skin gets a child of its own so that the look can be cleared or replaced without
    // touching the trigger, label and other children of the root.
    s.skinRoot = &Child(scene, "Skin", root);
    s.scalableBuildingTrigger = &AddTrigger(scene, root, circleColor);
    if (groundLabel) s.groundStatusLabel = &Child(scene, "GroundLabel", root, {0, 0.05f, -2}).AddComponent<Views::TextLabel>();
    return s;
}

}  // namespace

GroundCircleLook::GroundCircleLook(std::vector<Engine::MeshRenderer*> segments, Engine::MeshRenderer* fill,
                                   Engine::Color color)
    : fillDisc(fill), color(color) {
    for (Engine::MeshRenderer* segment : segments) ring.emplace_back(segment);
}

// Draws the resting state once, since no routine runs until the first entry: the ring in the
// building's colour and the fill hidden.
void GroundCircleLook::Awake() { Show(0); }

// A routine stopped from outside does not reach the last line of Animate, so the flag is cleared
// here. Left true, it would keep later entries from starting a routine.
void GroundCircleLook::OnDisable() {
    // Routines stop with the object: the next entry starts afresh.
    animating = false;
    inside = 0;
    fill = 0;
    Show(0);
}

void GroundCircleLook::OnTriggerEnter(Engine::Collider& other) {
    if (!other.sceneObject().CompareTag("Player")) return;
    // The count goes up before the routine starts, because Animate ends at once when nobody is
    // inside and the fill is empty. Stepping back in while the fill drains starts no second
    // routine: the running one sees the new count and fills again from where it stands. Two
    // routines would move the fill twice a frame.
    ++inside;
    if (!animating) {
        animating = true;
        StartRoutine(Animate());
    }
}

void GroundCircleLook::OnTriggerExit(Engine::Collider& other) {
    // OnDisable sets the count to 0, so an exit that comes after it is ignored. A count of -1
    // would let the next entry only reach 0, and the circle would stay dark.
    if (!other.sceneObject().CompareTag("Player") || inside == 0) return;
    --inside;
}

Engine::Routine GroundCircleLook::Animate() {
    // The pulse is timed from the routine's start, not from each entry, so coming back during the
    // drain goes on with the same wave.
    const double since = scene().GetTime().TimeSinceStart();
    while (inside > 0 || fill > 0) {
        co_await Engine::WaitForNextFrame{};
        const float dt = scene().GetTime().DeltaTime();
        // The steps scale with the frame time: at 0.05 s a frame the fill grows by about 0.14 and
        // is full in seven frames, and drains by 0.2 in five. Clamping to exactly 0 is what lets
        // the loop end, after a last Show that hides the disc.
        fill = inside > 0 ? std::min(1.0f, fill + dt / kFillSeconds) : std::max(0.0f, fill - dt / kDrainSeconds);
        Show(scene().GetTime().TimeSinceStart() - since);
    }
    animating = false;
}

// Sets the whole look from `inside`, `fill` and the seconds since the routine began; it changes no
// state of its own. The pulse is 0 at time 0, 1 at 0.6 s and 0 again at 1.2 s.
void GroundCircleLook::Show(double time) {
    // The pulse runs only while inside; it starts dark so that stepping in reads as a change.
    const float pulse =
        inside > 0 ? 0.5f - 0.5f * std::cos(static_cast<float>(time) * 2 * 3.14159265f / kPulseSeconds) : 0.0f;
    // Multiplying by the fill lets the pulse grow in with the disc: at the peak a half-grown fill
    // moves the colour 0.225 of the way to white, a full one 0.45.
    Engine::Color ringColor = Engine::Lerp(color, Engine::Color::White(), pulse * kPulseToWhite * fill);
    ringColor.a = kRingAlpha;
    for (const auto& segment : ring)
        if (segment) segment->SetColor(ringColor);
    if (!fillDisc) return;
    // Eased out: quick at first, settling at the ring.
    const float grown = 1 - (1 - fill) * (1 - fill);
    // For a fill of 0.5, `grown` is 0.75: the disc is 1.395 across out of 1.86 at most, and its
    // alpha is 0.3. At 0 it is hidden, not just scaled to nothing.
    fillDisc->SetVisible(fill > 0);
    fillDisc->transform().SetLocalScale({2 * kFillReach * grown, 0.012f, 2 * kFillReach * grown});
    fillDisc->SetColor({color.r, color.g, color.b, kFillAlpha * grown});
}

Engine::Color CircleColorOf(const std::vector<ModelVisual>& models, const Configuration::TemplateName& look) {
    auto model = std::find_if(models.begin(), models.end(), [&](const ModelVisual& m) { return m.name == look; });
    if (model == models.end() || model->parts.empty()) return Engine::Color::White();
    const PrimitivePart* biggest = &model->parts.front();
    // Absolute values keep a mirrored part, with a negative scale, from counting as smaller than
    // it is. The comparison below is strict, so of two equally big parts the first one listed
    // gives the colour.
    auto volume = [](const PrimitivePart& p) { return std::fabs(p.scale.x * p.scale.y * p.scale.z); };
    for (const PrimitivePart& part : model->parts)
        if (volume(part) > volume(*biggest)) biggest = &part;
    Engine::Color c = biggest->color;
    c.a = 1;
    return c;
}

void RegisterBuildingTemplates(Engine::Scene& scene) {
    // Each building function calls this, so only the first call for a scene registers the
    // template.
    if (scene.HasTemplate(kGroundCircle)) return;
    scene.RegisterTemplate(kGroundCircle, [](Engine::Scene& s) -> SceneObject& {
        // Everything at scale 1 lies within the unit circle, so that its scale is the trigger's radius.
        SceneObject& circle = s.CreateObject(kGroundCircle);
        SceneObject& area = Child(s, "Area", circle, {0, 0.02f, 0});
        // A scale of 2 across gives the disc a radius of 1. The three layers lie at heights 0.02,
        // 0.03 and 0.04, so the fill shows above the area and the ring above both.
        area.transform().SetLocalScale({2, 0.01f, 2});
        area.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cylinder);
        SceneObject& fill = Child(s, "Fill", circle, {0, 0.03f, 0});
        fill.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cylinder).SetVisible(false);
        SceneObject& ring = Child(s, "Ring", circle, {0, 0.04f, 0});
        // Half the ring's width is taken off, so the segments centre on 0.965 and their outer
        // faces lie at radius 1.
        const float middle = 1 - kRingWidth * 0.5f;
        // Long enough to close the gaps between neighbours on the outside.
        const float length = 2 * 3.14159265f * 1.0f / kRingSegments * 1.04f;
        // The segments stand 15 degrees apart. At radius 1 a side of the closed 24-sided figure is
        // about 0.263 long, and each segment is about 0.272, so neighbours overlap slightly.
        for (int k = 0; k < kRingSegments; ++k) {
            const float angle = 2 * 3.14159265f * static_cast<float>(k) / kRingSegments;
            SceneObject& segment = Child(s, "Segment" + std::to_string(k), ring,
                                         {middle * std::cos(angle), 0, middle * std::sin(angle)});
            // The segment's length along the circle: its x axis turned onto the tangent.
            segment.transform().SetLocalRotation(Engine::Euler(0, -angle * 180 / 3.14159265f - 90, 0));
            segment.transform().SetLocalScale({length, 0.02f, kRingWidth});
            segment.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cube);
        }
        return circle;
    });
}

// Makes the root with its children first and adds the building component last, when the settings
// that point to those children are complete. The kind picks the component, and both kinds share
// the base and spec settings.
Buildings::SpecBuilding& BuildSpecBuilding(Engine::Scene& scene, const SpecBuildingContent& content,
                                           const Engine::Color& circleColor) {
    RegisterBuildingTemplates(scene);
    SceneObject& root = scene.CreateObject(content.texts.id);
    root.transform().SetPosition(content.position);
    Buildings::BaseBuilding::Settings base = BaseSettings(scene, root, content.texts, true, circleColor);
    AddShadow(scene, root, kBuildingShadowSize, true);
    Buildings::SpecBuilding::SpecSettings spec;
    spec.isBuilt = content.isBuilt;
    spec.lvlupCosts = content.lvlupCosts;
    spec.prefabFundamentSkin = content.prefabFundamentSkin;
    spec.specInfos = content.specInfos;
    spec.iconPrefab = content.iconPrefab;
    spec.vfxRoot = &Child(scene, "Vfx", root, {0, 1, 0});
    spec.skins = content.skins;
    // Without a price callout, `resourcesView` keeps its default from SpecSettings.
    if (content.priceCallout)
        spec.resourcesView = &Child(scene, "PriceCallout", root, {0, 3, 0}).AddComponent<Views::BuildingResourcesView>();
    spec.groundLabelText = content.texts.groundLabelText;
    // Only an auto-mine uses `resourceType` and gets a counter, placed one unit above the price
    // callout.
    if (content.kind == SpecBuildingContent::Kind::AutoMine) {
        auto& counter = Child(scene, "MinedCounter", root, {0, 4, 0}).AddComponent<Views::ResourcesMinedView>();
        return root.AddComponent<Buildings::AutoMineBuilding>(std::move(base), std::move(spec), content.resourceType,
                                                              &counter);
    }
    return root.AddComponent<Buildings::PlayerUpgradesBuilding>(std::move(base), std::move(spec));
}

// Finds how far the posts and the leaf reach from the gate's origin, as half width (x) and half
// depth (y, taken from z). The barrier is centred on the origin, so a part that sticks out on one
// side widens both. A part at x = 2.5 with scale 1 reaches 3, which beats the minimum of 2 and
// gives a barrier 6 wide.
Engine::Vector2 GateFootprint(const std::vector<ModelVisual>& models, const GatesContent& content) {
    Engine::Vector2 half(kGateBarrierHalfWidth, kGateBarrierHalfDepth);
    for (const Configuration::TemplateName& look : {content.skin, content.model}) {
        auto model = std::find_if(models.begin(), models.end(), [&](const ModelVisual& m) { return m.name == look; });
        if (model == models.end()) continue;
        for (const PrimitivePart& part : model->parts) {
            half.x = std::max(half.x, std::fabs(part.position.x) + std::fabs(part.scale.x) * 0.5f);
            half.y = std::max(half.y, std::fabs(part.position.z) + std::fabs(part.scale.z) * 0.5f);
        }
    }
    return half;
}

Buildings::GatesBuilding& BuildGates(Engine::Scene& scene, const GatesContent& content,
                                     const Engine::Color& circleColor, Engine::Vector2 footprint) {
    RegisterBuildingTemplates(scene);
    SceneObject& root = scene.CreateObject(content.texts.id);
    root.transform().SetPosition(content.position);
    root.transform().SetRotation(Engine::Euler(0, content.rotationY, 0));
    // BaseSettings creates the skin root, which the posts and the barrier hang on below, and the
    // trigger whose circle the gate settings need.
    Buildings::BaseBuilding::Settings base = BaseSettings(scene, root, content.texts, true, circleColor);
    if (!content.skin.empty()) scene.Instantiate(content.skin, &base.skinRoot->transform());
    // The closed gate's barrier belongs to its look: opening the gate clears the look and with
    // it the barrier, and a gate restored open never keeps one.
    SceneObject& barrier = Child(scene, "Barrier", *base.skinRoot, {0, kGateBarrierHeight * 0.5f, 0});
    barrier.SetLayer(scene.LayerFromName(Gameplay::Common::kObstacleLayer));
    // The footprint holds half sizes and the collider takes full ones, hence the doubling.
    barrier.AddComponent<Engine::BoxCollider>().SetSize({footprint.x * 2, kGateBarrierHeight, footprint.y * 2});

    // The leaf lives outside the skin: hiding the gate clears the skin while the leaf flies.
    SceneObject& animations = Child(scene, "Animations", root);
    Engine::Animator* animator = nullptr;
    if (auto controller = FindAnimatorController(scene, kGatesAnimator))
        animator = &animations.AddComponent<Engine::Animator>(std::move(controller));
    // Without a model an empty object stands in for the leaf, so the animations controller has a
    // transform to work with in either case.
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
    // Read from `base` before it is moved into the component at the end.
    gates.triggerRing = base.scalableBuildingTrigger->CircleRenderer();
    gates.animationsController = &animationsController;
    gates.groundLabelText = content.texts.groundLabelText;
    return root.AddComponent<Buildings::GatesBuilding>(std::move(base), std::move(gates));
}

Buildings::MainBuilding& BuildMainBuilding(Engine::Scene& scene, const MainBuildingContent& content,
                                           const Engine::Color& circleColor) {
    RegisterBuildingTemplates(scene);
    SceneObject& root = scene.CreateObject("MainBuilding");
    root.transform().SetPosition(content.position);
    if (!content.skin.empty()) scene.Instantiate(content.skin, &Child(scene, "Skin", root).transform());
    // The offset is relative to the building, so the respawn point moves along when the building
    // is placed elsewhere.
    SceneObject& respawn = Child(scene, "RespawnPoint", root, content.respawnOffset);
    // The main quad: it takes in the small quads that touch it, so the ground by the building
    // is darkened once.
    AddShadow(scene, root, kMainShadowSize, true, true);
    return root.AddComponent<Buildings::MainBuilding>(&AddTrigger(scene, root, circleColor), &respawn);
}

Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content) {
    // Models come first because the building functions instantiate skins and leaves by template
    // name.
    for (const ModelVisual& model : content.models) RegisterModel(scene, model);
    Buildings::Map::Settings settings;
    std::map<std::string, Buildings::GatesBuilding*> gatesById;
    for (const auto& entry : content.buildings) {
        if (const auto* spec = std::get_if<SpecBuildingContent>(&entry)) {
            // The colour of what will stand there, also while only the foundation does.
            const Engine::Color color =
                CircleColorOf(content.models, spec->skins.empty() ? spec->prefabFundamentSkin : spec->skins.front());
            settings.buildings.push_back(&BuildSpecBuilding(scene, *spec, color));
        } else {
            const auto& gatesContent = std::get<GatesContent>(entry);
            Buildings::GatesBuilding& gates = BuildGates(
                scene, gatesContent,
                CircleColorOf(content.models, gatesContent.model.empty() ? gatesContent.skin : gatesContent.model),
                GateFootprint(content.models, gatesContent));
            // Kept for the zones below, which name their gates by id; this is why the buildings
            // are built before the zones.
            gatesById[gatesContent.texts.id] = &gates;
            settings.buildings.push_back(&gates);
        }
    }
    for (const MapZoneContent& zone : content.mapZones) {
        std::vector<Buildings::GatesBuilding*> gates;
        for (const std::string& id : zone.gates) {
            auto it = gatesById.find(id);
            // An unknown id stops the build with an exception; leaving the gate out would give a
            // zone with fewer gates than its content names.
            if (it == gatesById.end())
                throw Engine::ArgumentException("Map zone " + zone.name + " names the gate " + id +
                                                ", which the map does not hold.");
            gates.push_back(it->second);
        }
        settings.mapZones.push_back(&scene.CreateObject("MapZone_" + zone.name)
                                         .AddComponent<Buildings::MapZone>(gates, zone.dollars, zone.meat, zone.coins));
    }
    settings.mainBuilding =
        &BuildMainBuilding(scene, content.mainBuilding, CircleColorOf(content.models, content.mainBuilding.skin));
    return scene.CreateObject("Map").AddComponent<Buildings::Map>(std::move(settings));
}

// Takes the zones by reference right after building, before the map is set up. The lists must hold
// no null pointers, as each one is dereferenced.
Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content, const WorldObjects& zones) {
    Buildings::Map& map = BuildMap(scene, content);
    for (auto* zone : zones.blocksZones) map.AddBlocksZone(*zone);
    for (auto* zone : zones.monstersZones) map.AddMonstersZone(*zone);
    return map;
}

}  // namespace Tessaloom::Gorvex::Content
