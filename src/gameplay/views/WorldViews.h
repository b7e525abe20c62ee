#pragma once
// Looks of the views that float over world objects: each is a UI object on the world-space
// overlay canvas, put every frame at the screen point where its world anchor is seen.
#include <string>

#include "engine/scene/Component.h"
#include "engine/tween/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {
class Scene;
}
namespace Engine::UI {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace Engine::UI

namespace Engine {
class RenderWorld;
}

namespace Tessaloom::Gorvex::UI::Components {

class BlocksZoneView;
class SimplePriceView;

// The overlay canvas of the world's views, made on first use, drawn below the screens.
Engine::UI::RectTransform& WorldCanvas(Engine::Scene& scene);
// Where the main camera sees the point, in canvas units of the world canvas; false when the
// scene has no camera or the point is behind it.
bool WorldToCanvas(Engine::Scene& scene, const Engine::Vector3& world, Engine::Vector2& canvasPoint);

// What a label over a world object shows, in the order the layout gives them room: a label
// placed earlier keeps its spot, a later one moves up out of its way.
enum class WorldLabelKind { HealthBar, Hint, LootPreview, Counter, PriceTag, GroundLabel };

// Marks a panel of the screens (the HUD's top panels, the tutorial's messages) that world
// labels keep clear of: a label that would be drawn under it is hidden.
class WorldLabelCover final : public Engine::Component {
public:
    // With a graphic, the panel covers only while that graphic is drawn (a message fades out).
    explicit WorldLabelCover(const Engine::UI::Graphic* shownBy = nullptr) : shownBy(shownBy) {}
    bool Covers() const;

private:
    Engine::Ref<const Engine::UI::Graphic> shownBy;
};

// Keeps its UI object over a world point: the anchor object's position plus an offset. The
// world canvas' layout (WorldLabelLayout) moves it from there when another label is in the way.
class WorldFollower final : public Engine::Component {
public:
    WorldFollower(Engine::SceneObject* anchor, Engine::Vector3 offset, Engine::UI::CanvasGroup& group,
                  WorldLabelKind kind)
        : anchor(anchor), offset(offset), group(&group), kind(kind) {}
    // Placed at once as well: a view shown in the middle of a frame is laid out only at the end
    // of it, and would be drawn at the canvas corner until then.
    void OnEnable() override { Place(); }
    void SetOffset(const Engine::Vector3& value) { offset = value; }
    // Without an anchor it stays over this fixed point.
    void SetWorldPoint(const Engine::Vector3& value) { fixedPoint = value; }
    WorldLabelKind Kind() const { return kind; }
    // Puts the label over its point; false when it is not placed (nobody watches, or the point
    // is behind the camera and the label is parked off the screen).
    bool Place();

private:
    friend class WorldLabelLayout;

    Engine::Ref<Engine::SceneObject> anchor;
    Engine::Vector3 offset;
    Engine::Vector3 fixedPoint{0, 0, 0};
    Engine::Ref<Engine::UI::CanvasGroup> group;
    WorldLabelKind kind;
    const Engine::RenderWorld* world = nullptr;  // the scene's, which lives as long as it
};

// Places every world label once a frame, after everything has moved, so that no two are drawn
// over each other and none under a cover:
//   1. each label goes over its point;
//   2. in kind order (WorldLabelKind), and bottom up within a kind, each one that overlaps a
//      label placed before it moves up just above that one, and again, up to kMaxNudge;
//   3. a label that would go higher than that, or lies under a cover, is hidden (parked off
//      the screen) for the frame.
// So an object's health bar stays on it, its damage numbers and loot rise above the bar, and a
// price tag makes way for a fight in front of it.
class WorldLabelLayout final : public Engine::Component {
public:
    static constexpr float kGap = 4;         // canvas units between two labels
    static constexpr float kMaxNudge = 120;  // canvas units a label may move up from its point

    void Awake() override;
    void Arrange();
};

// A floating hint: rises from where it was shown, its alpha following the curve over its
// life, and removes itself at the end.
class FloatingHint final : public Engine::Component {
public:
    FloatingHint(Engine::Vector3 start, float distance, float lifeTime, Engine::AnimationCurve alpha,
                 WorldFollower& follower, Engine::UI::CanvasGroup& group)
        : start(start), distance(distance), lifeTime(lifeTime), alpha(std::move(alpha)), follower(&follower),
          group(&group) {}
    void Update() override;

private:
    Engine::Vector3 start;
    float distance, lifeTime;
    Engine::AnimationCurve alpha;
    Engine::Ref<WorldFollower> follower;
    Engine::Ref<Engine::UI::CanvasGroup> group;
    float elapsed = 0;
};

struct HintLook {
    float distance = 1.2f;
    float lifeTime = 1.0f;
    float fontSize = 30;
    Engine::Color color{1, 1, 1, 1};
};

// A hint reading `text`, with an icon before it when a sprite is given.
void ShowFloatingHint(Engine::Scene& scene, const Engine::Vector3& at, const std::string& text,
                      const std::string& iconSprite, const HintLook& look);

// The bar of a health bar view: a track, a fill and the number.
struct HealthBarLook {
    Engine::SceneObject* root = nullptr;
    Engine::UI::Image* fill = nullptr;
    Engine::UI::Text* text = nullptr;
};
HealthBarLook BuildHealthBarLook(Engine::Scene& scene, Engine::SceneObject& anchor);

// The loot preview: up to four icon-and-amount entries in a row.
struct LootPreviewLook {
    Engine::SceneObject* root = nullptr;
    Engine::SceneObject* entries[4] = {};
    Engine::UI::Image* icons[4] = {};
    Engine::UI::Text* values[4] = {};
};
LootPreviewLook BuildLootPreviewLook(Engine::Scene& scene, Engine::SceneObject& anchor);

// The price call-out over an unbuilt building or a closed gate: a panel that is a button,
// holding the price line. Unlike the other world views it catches touches.
struct PriceCalloutLook {
    Engine::SceneObject* root = nullptr;
    Engine::UI::Button* button = nullptr;
    SimplePriceView* priceView = nullptr;
};
PriceCalloutLook BuildPriceCalloutLook(Engine::Scene& scene, Engine::SceneObject& anchor);

// The stock counter over an auto-mine: the resource's icon and "stock/capacity".
struct MinedCounterLook {
    Engine::SceneObject* root = nullptr;
    Engine::UI::Image* icon = nullptr;
    Engine::UI::Text* text = nullptr;
};
MinedCounterLook BuildMinedCounterLook(Engine::Scene& scene, Engine::SceneObject& anchor);

// A building's label on the ground next to it.
struct GroundLabelLook {
    Engine::SceneObject* root = nullptr;
    Engine::UI::Text* text = nullptr;
};
GroundLabelLook BuildGroundLabelLook(Engine::Scene& scene, Engine::SceneObject& anchor);

// The countdown over a block zone, standing over the fixed point; it starts hidden.
BlocksZoneView& BuildBlocksZoneCountdown(Engine::Scene& scene, const Engine::Vector3& worldPoint);

}  // namespace Tessaloom::Gorvex::UI::Components
