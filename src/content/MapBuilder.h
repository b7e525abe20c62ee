#pragma once
// The map's buildings, gates, map zones and main building as content describes them, and
// the scene objects built from that description.
#include <string>
#include <variant>
#include <vector>

#include "config/AssetNames.h"
#include "content/WorldTemplates.h"
#include "engine/scene/Component.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "model/Enums.h"
#include "model/Loot.h"
#include "model/Records.h"

namespace Engine {
class Collider;
class Scene;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class GatesBuilding;
class MainBuilding;
class Map;
class SpecBuilding;
}  // namespace Tessaloom::Gorvex::Gameplay::Buildings

namespace Tessaloom::Gorvex::Content {

struct WorldObjects;

struct BuildingTexts {
    std::string id;
    std::string buildingName;
    std::string buildingDescription;
    std::string buildingGoalText;
    std::string groundLabelText;
};

// A player-upgrades building or, with a resource, an auto-mine.
struct SpecBuildingContent {
    enum class Kind { PlayerUpgrades, AutoMine };
    Kind kind = Kind::PlayerUpgrades;
    BuildingTexts texts;
    Engine::Vector3 position{0, 0, 0};
    bool isBuilt = false;
    std::vector<Model::Loot> lvlupCosts;
    Configuration::TemplateName prefabFundamentSkin;
    std::vector<Model::SpecInfo> specInfos;
    Configuration::TemplateName iconPrefab;
    std::vector<Configuration::TemplateName> skins;
    bool priceCallout = true;
    Model::ResourceType resourceType = Model::ResourceType::Dollars;  // auto-mines
};

struct GatesContent {
    BuildingTexts texts;
    Engine::Vector3 position{0, 0, 0};
    float rotationY = 0;  // degrees
    Model::Loot cost;
    Configuration::TemplateName skin;   // the posts, removed when the gate opens
    Configuration::TemplateName model;  // the leaf that flips and flies away
    float delayBeforeFlyUp = 0.5f;
    float flyUpHeight = 10;
    float flyUpTime = 2;
};

struct MainBuildingContent {
    Engine::Vector3 position{0, 0, 0};
    Engine::Vector3 respawnOffset{0, 0, 0};
    Configuration::TemplateName skin;
};

struct MapZoneContent {
    std::string name;
    std::vector<std::string> gates;  // ids of gates entries
    double dollars = 0;
    double meat = 0;
    double coins = 0;
};

struct MapContent {
    MainBuildingContent mainBuilding;
    // The map's buildings in order; ids unique.
    std::vector<std::variant<SpecBuildingContent, GatesContent>> buildings;
    std::vector<MapZoneContent> mapZones;  // in order of opening
    std::vector<ModelVisual> models;       // the looks the entries name
};

// The look of a building's ground circle, on the object that holds the building's trigger: a
// ring of short segments in the building's colour round a faint disc, the ring's outer edge on
// the circle's unit radius (the circle is scaled to the trigger's radius). While the avatar
// stands inside, a disc of the same colour fills the ring and the ring pulses brighter; on
// leaving, the fill drains and the ring settles. It works only while it changes.
class GroundCircleLook final : public Engine::Component {
public:
    static constexpr float kFillSeconds = 0.35f;   // empty to full
    static constexpr float kDrainSeconds = 0.25f;  // full to empty
    static constexpr float kPulseSeconds = 1.2f;

    GroundCircleLook(std::vector<Engine::MeshRenderer*> ring, Engine::MeshRenderer* fill, Engine::Color color);

    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    bool AvatarInside() const { return inside > 0; }
    // How far the fill has grown, 0 (none) to 1 (the whole ring).
    float Fill() const { return fill; }
    const Engine::Color& BuildingColor() const { return color; }

private:
    Engine::Routine Animate();
    void Show(double time);

    std::vector<Engine::Ref<Engine::MeshRenderer>> ring;
    Engine::Ref<Engine::MeshRenderer> fillDisc;
    Engine::Color color;
    int inside = 0;
    float fill = 0;
    bool animating = false;
};

// The colour a building's circle takes from its look: the colour of the model's biggest
// primitive (a building's walls, a gate's leaf), opaque, or white for a look not among `models`.
Engine::Color CircleColorOf(const std::vector<ModelVisual>& models, const Configuration::TemplateName& look);

// The templates every building object uses: the ground circle.
void RegisterBuildingTemplates(Engine::Scene& scene);

// `circleColor`: the colour of the building's ground circle.
Gameplay::Buildings::SpecBuilding& BuildSpecBuilding(Engine::Scene& scene, const SpecBuildingContent& content,
                                                     const Engine::Color& circleColor = Engine::Color::White());
// The leaf's animator plays the scene's "gates" controller (AnimatorLibrary); without one the
// leaf has no animator. While closed, a solid barrier of `footprint` (half width, half depth)
// bars the way through.
Gameplay::Buildings::GatesBuilding& BuildGates(Engine::Scene& scene, const GatesContent& content,
                                               const Engine::Color& circleColor = Engine::Color::White(),
                                               Engine::Vector2 footprint = {2.0f, 0.3f});
// With a static main shadow quad under the building.
Gameplay::Buildings::MainBuilding& BuildMainBuilding(Engine::Scene& scene, const MainBuildingContent& content,
                                                     const Engine::Color& circleColor = Engine::Color::White());

// Registers the models, builds every object and the map that holds them (zones join later
// through Map::AddBlocksZone and AddMonstersZone). The map is not set up.
Gameplay::Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content);
// The same, holding the level's block and monster zones: the map sets them up at start.
Gameplay::Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content, const WorldObjects& zones);

}  // namespace Tessaloom::Gorvex::Content
