/*
 * Builds the UI labels that stand over points of the 3D world and keeps them in place. The labels
 * share one canvas, made on first need, which also carries the layout pass. Each builder creates a
 * root with a WorldFollower through Floating, adds its widgets and, except for the self-removing
 * hint, returns the parts for the caller to fill. After the scene's updates the pass projects
 * every enabled follower's point onto the canvas, sorts the labels by kind and height, lifts those
 * that overlap and parks those that find no room or lie under a cover.
 */
#include "gameplay/views/WorldViews.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/views/ResourceViews.h"
#include "widgets/Widgets.h"

namespace Tessaloom::Gorvex::UI::Components {

using namespace Engine::UI;

constexpr const char* kWorldCanvasName = "WorldCanvas";
constexpr Engine::Color kOutline{0.04f, 0.05f, 0.10f, 0.95f};
constexpr Engine::Color kBackdrop{0.05f, 0.06f, 0.10f, 0.78f};
constexpr Engine::Color kNotEnough{0.95f, 0.28f, 0.22f, 1};
constexpr Engine::Color kCalloutEdge{1.0f, 0.78f, 0.25f, 1};

namespace {
// Marks the world canvas, so that every view placing itself each frame finds it without
// walking the scene.
class WorldCanvasMark final : public Engine::Component {};
}  // namespace

// Found by its mark or created on the first call, so callers need no set-up step and share one
// canvas per scene.
RectTransform& WorldCanvas(Engine::Scene& scene) {
    if (auto* mark = scene.FindComponent<WorldCanvasMark>()) return RectOf(mark->sceneObject());
    Engine::SceneObject& root = scene.CreateObject(kWorldCanvasName);
    root.AddComponent<WorldCanvasMark>();
    Canvas& canvas = root.AddComponent<Canvas>();
    // A negative order puts the labels beneath canvases of order zero and above.
    canvas.SetSortingOrder(-1);
    // Touches pass through to the game and the HUD.
    root.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    // The layout sits on the canvas itself, so there is one pass for all labels, and it reads
    // scale and safe area from the Canvas beside it.
    root.AddComponent<WorldLabelLayout>();
    return RectOf(root);
}

namespace {

// The camera's projection times its view, made again only when the camera, its lens or the
// screen's shape changed: every label over a world object asks for it every frame.
const Engine::Matrix4& ViewProjection(const Engine::Camera& camera, Engine::Vector2 screen) {
    struct Cached {
        Engine::CameraRecord record;
        Engine::Vector2 screen{-1, -1};
        Engine::Matrix4 viewProjection{1.0f};
    };
    // One entry serves all callers. It is compared by the camera's values rather than its
    // identity, so another camera simply causes a new computation. The initial screen of -1 by -1
    // matches no real size, which forces the first one.
    static Cached cached;
    const Engine::Matrix4 world = camera.transform().LocalToWorld();
    Engine::CameraRecord& r = cached.record;
    if (r.world != world || r.fieldOfView != camera.FieldOfView() || r.nearClip != camera.NearClipPlane() ||
        r.farClip != camera.FarClipPlane() || cached.screen != screen) {
        r.world = world;
        r.fieldOfView = camera.FieldOfView();
        r.nearClip = camera.NearClipPlane();
        r.farClip = camera.FarClipPlane();
        cached.screen = screen;
        // A screen without height gets an aspect of 1 instead of a division by zero.
        cached.viewProjection = r.Projection(screen.y > 0 ? screen.x / screen.y : 1) * r.View();
    }
    return cached.viewProjection;
}

}  // namespace

// Returns false without a camera or for a point not in front of it, and then leaves canvasPoint
// untouched. Otherwise the point is in canvas units from the screen's lower left corner. Clip x 2,
// y 1 and w 4 give 0.5 and 0.25; on a 1920 by 1080 screen that is pixel 1440, 675, and at a scale
// of 1.5 canvas point 960, 450.
bool WorldToCanvas(Engine::Scene& scene, const Engine::Vector3& world, Engine::Vector2& canvasPoint) {
    Engine::Camera* camera = scene.FindComponent<Engine::Camera>();
    if (!camera) return false;
    const Engine::Vector2 screen = Canvas::ScreenSize(scene);
    const Engine::Vector4 clip = ViewProjection(*camera, screen) * Engine::Vector4(world, 1);
    // In a perspective projection w is the depth in front of the camera. At zero the division
    // below fails, and at negative values a point behind the camera would appear mirrored on the
    // screen.
    if (clip.w <= 0.001f) return false;
    const Engine::Vector2 ndc{clip.x / clip.w, clip.y / clip.w};
    const Engine::Vector2 pixels{(ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y};
    Canvas* canvas = WorldCanvas(scene).sceneObject().GetComponent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    canvasPoint = pixels / (scale > 0 ? scale : 1);
    return true;
}

namespace {
// Labels are moved here rather than deactivated, so their components keep running and the next
// pass can bring them back.
constexpr Engine::Vector2 kParked{-10000, -10000};
}

// Writes the label's plain projected position and returns whether it can be seen. A false result
// has two meanings: with nothing presented the label is left where it was, while behind the camera
// it is parked. Without any render world the label is placed as usual.
bool WorldFollower::Place() {
    // Labels over world objects are only seen: a run nobody watches leaves them be.
    if (!world) world = scene().FindService<Engine::RenderWorld>();
    if (world && !world->Presented()) return false;
    // The anchor's position is read on every call, so the label follows a moving object; without
    // an anchor the fixed point is used. The offset applies to both.
    const Engine::Vector3 point = (anchor ? anchor->transform().Position() : fixedPoint) + offset;
    Engine::Vector2 at;
    const bool seen = WorldToCanvas(scene(), point, at);
    // The labels stand in the canvas' safe area, whose corner is off the screen's by the insets.
    if (const Canvas* canvas = Canvas::RootOf(sceneObject())) at -= canvas->SafeRect().Min();
    // Behind the camera: parked off the screen.
    RectOf(sceneObject()).SetAnchoredPosition(seen ? at : kParked);
    return seen;
}

// A cover without a shownBy graphic always counts. Otherwise the graphic must be enabled, active
// and more than 5 percent opaque, so a panel that has faded out stops hiding labels.
bool WorldLabelCover::Covers() const {
    if (!shownBy) return true;
    if (!shownBy->Enabled() || !shownBy->sceneObject().ActiveInHierarchy()) return false;
    return shownBy->Color().a > 0.05f;
}

void WorldLabelLayout::Awake() {
    // Runs after the updates so that points moved there, such as a rising hint's, are used in the
    // same frame.
    scene().AfterUpdate().Add(*this, [this] { Arrange(); });
}

// Works from scratch each frame: Place first resets a label to its projected spot, so lifts from
// earlier frames never add up. Labels are then settled one by one, each against those already
// settled and finally against the covers.
void WorldLabelLayout::Arrange() {
    if (!Enabled() || !sceneObject().ActiveInHierarchy()) return;
    // A run nobody watches places no labels, and pays nothing here.
    if (const auto* world = scene().FindService<Engine::RenderWorld>(); world && !world->Presented()) return;
    const Canvas* canvas = sceneObject().GetComponent<Canvas>();
    if (!canvas) return;
    const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    const Engine::Vector2 corner = canvas->SafeRect().Min();
    // The covers in this canvas' units, measured from the same corner as the labels.
    std::vector<Rect> covers;
    for (const WorldLabelCover* cover : scene().FindComponents<WorldLabelCover>()) {
        if (!cover->Enabled() || !cover->Covers()) continue;
        // Screen pixels become canvas units before the safe corner is taken off. At a scale of 2
        // with the corner at x 20, a cover at pixel 200 lands at 100 and then at 80.
        const Rect r = RectOf(cover->sceneObject()).ScreenRect().Scaled(1 / scale);
        covers.push_back({r.x - corner.x, r.y - corner.y, r.width, r.height});
    }
    struct Label {
        WorldFollower* follower;
        Rect rect;
    };
    std::vector<Label> labels;
    for (WorldFollower* follower : scene().FindComponents<WorldFollower>()) {
        // Place does the positioning as well as the filtering, so it has to run before the
        // position is read below.
        if (!follower->Enabled() || !follower->Place()) continue;
        const RectTransform& rt = RectOf(follower->sceneObject());
        // Floating puts both anchors on one corner, which makes the size delta the label's real
        // size. The anchored position is that of the pivot, so the lower left corner lies size
        // times pivot before it: a 100 by 40 label with a centred pivot at 300, 200 starts at 250,
        // 180.
        const Engine::Vector2 size = rt.SizeDelta();
        const Engine::Vector2 at = rt.AnchoredPosition() - size * rt.Pivot();
        labels.push_back({follower, {at.x, at.y, size.x, size.y}});
    }
    // Earlier labels keep their place and later ones give way, so the order of the WorldLabelKind
    // values is the priority. Within a kind the lowest goes first because labels are only ever
    // lifted. The stable sort keeps equal labels in the order they were found, so they do not swap
    // places through sorting.
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
        if (a.follower->Kind() != b.follower->Kind()) return a.follower->Kind() < b.follower->Kind();
        return a.rect.y < b.rect.y;
    });
    // Edges that merely touch do not count as an overlap.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    std::vector<Rect> placed;
    for (Label& label : labels) {
        Rect r = label.rect;
        bool shown = true;
        // Lifting a label above one neighbour can push it into another that was already checked,
        // so the list is walked again until a walk moves nothing. Each move goes upwards past a
        // settled label, so the loop ends. A label at 100 that meets one reaching from 90 to 115
        // moves to 115 plus kGap.
        for (bool moved = true; moved && shown;) {
            moved = false;
            for (const Rect& other : placed) {
                if (!overlap(r, other)) continue;
                r.y = other.y + other.height + kGap;
                moved = true;
            }
            // The limit applies to the total lift from the projected spot, not to a single step,
            // so a label never drifts far from its object.
            if (r.y - label.rect.y > kMaxNudge) shown = false;
        }
        // Covers are tested at the final height. A label under one is parked, not moved aside.
        for (const Rect& cover : covers)
            if (shown && overlap(r, cover)) shown = false;
        RectTransform& rt = RectOf(label.follower->sceneObject());
        if (!shown) {
            rt.SetAnchoredPosition(kParked);
            continue;
        }
        // Only the difference in height is added, so the pivot offset taken off earlier need not
        // be restored.
        if (r.y != label.rect.y) rt.SetAnchoredPosition(rt.AnchoredPosition() + Engine::Vector2{0, r.y - label.rect.y});
        // Only shown labels reserve room; a parked one pushes nothing away.
        placed.push_back(r);
    }
}

// Raises the hint evenly over its life: with a distance of 1 and a life of 2 seconds, it stands
// 0.25 higher after half a second.
void FloatingHint::Update() {
    elapsed += scene().GetTime().DeltaTime();
    // Leaving here also keeps a life time of zero from reaching the division below.
    if (elapsed >= lifeTime) {
        scene().Destroy(sceneObject());
        return;
    }
    const float t = elapsed / lifeTime;
    if (follower) follower->SetWorldPoint(start + Engine::Vector3{0, distance * t, 0});
    // The curve is stretched over the whole life whatever time its last key has. With a last key
    // at 2, half of the life reads the curve at 1.
    const float lastKey = alpha.Keys().empty() ? 1 : alpha.Keys().back().time;
    if (group) group->SetAlpha(alpha.Evaluate(t * lastKey));
}

namespace {
// Creates the root shared by all labels and hands back its group and follower. A null anchor means
// a fixed point, which the caller then sets on the follower.
RectTransform& Floating(Engine::Scene& scene, const std::string& name, Engine::SceneObject* anchor,
                        const Engine::Vector3& offset, CanvasGroup*& group, WorldFollower*& follower,
                        WorldLabelKind kind) {
    RectTransform& canvas = WorldCanvas(scene);
    RectTransform& rt = CreateUiObject(scene, name, &canvas.transform(), {10, 10});
    // Both anchors in the lower left corner make anchored positions count from there, as Place and
    // the layout pass expect.
    rt.SetAnchors({0, 0}, {0, 0});
    group = &rt.sceneObject().AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    follower = &rt.sceneObject().AddComponent<WorldFollower>(anchor, offset, *group, kind);
    return rt;
}

HorizontalLayoutGroup& Row(Engine::SceneObject& object, float spacing, Padding padding = {}) {
    auto& row = object.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(spacing);
    row.SetPadding(padding);
    row.SetChildAlignment(Alignment::MiddleCenter);
    row.SetChildForceExpand(false, false);
    return row;
}

// The root takes the size of its content, so the layout pass sees a label's true extent as its
// text grows or shrinks.
void FitToContent(Engine::SceneObject& object) {
    object.AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::PreferredSize);
}

Text& OutlinedText(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, float size) {
    RectTransform& rt = CreateUiObject(scene, name, &parent, {10, size * 1.2f});
    Text& text = rt.sceneObject().AddComponent<Text>("", size);
    text.SetAlignment(Alignment::MiddleLeft);
    text.SetOutline(kOutline, 1.5f);
    return text;
}

// One part of a price: the resource's icon and the amount.
ResourceUnitView& PriceEntry(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                             const char* sprite, float size) {
    RectTransform& entry = CreateUiObject(scene, name, &parent, {10, size * 1.3f});
    Row(entry.sceneObject(), 4).SetChildAlignment(Alignment::MiddleLeft);
    CreateUiObject(scene, "Icon", &entry.transform(), {size * 1.2f, size * 1.2f})
        .sceneObject()
        .AddComponent<Image>(sprite)
        .SetPreserveAspect(true);
    Text& value = OutlinedText(scene, "Value", entry.transform(), size);
    return entry.sceneObject().AddComponent<ResourceUnitView>(value, kNotEnough, Engine::Vector3{0.25f, 0.25f, 0},
                                                              0.25f);
}
}  // namespace

// Returns nothing to hold on to, since the FloatingHint component destroys the object when its
// time is up. The point is given twice: to the follower for the first placement and to the hint as
// the start of its rise.
void ShowFloatingHint(Engine::Scene& scene, const Engine::Vector3& at, const std::string& text,
                      const std::string& iconSprite, const HintLook& look) {
    Engine::Scene::Construction construction(scene);
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "Hint", nullptr, {0, 0, 0}, group, follower, WorldLabelKind::Hint);
    follower->SetWorldPoint(at);
    auto& row = rt.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(4);
    row.SetChildAlignment(Alignment::MiddleCenter);
    row.SetChildForceExpand(false, false);
    rt.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::PreferredSize);
    RectTransform& label = CreateUiObject(scene, "Text", &rt.transform(), {10, look.fontSize * 1.2f});
    Text& t = label.sceneObject().AddComponent<Text>(text, look.fontSize, look.color);
    t.SetOutline(kOutline, 2);
    // An empty sprite name leaves the icon out. As the later child of the row, the icon stands to
    // the right of the text.
    if (!iconSprite.empty()) {
        RectTransform& icon = CreateUiObject(scene, "Icon", &rt.transform(), {look.fontSize, look.fontSize});
        icon.sceneObject().AddComponent<Image>(iconSprite).SetPreserveAspect(true);
    }
    // Fades in quickly, holds, fades out.
    rt.sceneObject().AddComponent<FloatingHint>(at, look.distance, look.lifeTime,
                                                Engine::AnimationCurve({{0, 0}, {0.15f, 1}, {0.7f, 1}, {1, 0}}),
                                                *follower, *group);
}

HealthBarLook BuildHealthBarLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    HealthBarLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "HealthBar", &anchor, {0, 0, 0}, group, follower, WorldLabelKind::HealthBar);
    // The bar has a fixed size and no fitter, so a longer text does not widen it.
    rt.SetSizeDelta({96, 18});
    rt.sceneObject().AddComponent<Image>("pill", Engine::Color{0.05f, 0.06f, 0.10f, 0.85f});
    RectTransform& fillRect = CreateUiObject(scene, "Fill", &rt.transform());
    // The inset of 2 units on each side leaves a rim of the dark background around the fill.
    fillRect.Stretch(2, 2, 2, 2);
    look.fill = &fillRect.sceneObject().AddComponent<Image>("pill", Engine::Color{0.35f, 0.85f, 0.30f, 1});
    look.fill->SetType(ImageType::Filled);
    RectTransform& text = CreateUiObject(scene, "Text", &rt.transform());
    text.Stretch();
    look.text = &text.sceneObject().AddComponent<Text>("", 15);
    look.text->SetOutline(kOutline, 1.5f);
    look.root = &rt.sceneObject();
    return look;
}

// The four entries have neither sprite nor amount and start inactive. The caller has to fill and
// activate the ones it needs; inactive entries take no room in the row.
LootPreviewLook BuildLootPreviewLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    LootPreviewLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "LootPreview", &anchor, {0, 0, 0}, group, follower, WorldLabelKind::LootPreview);
    rt.sceneObject().AddComponent<Image>("pill", Engine::Color{0.05f, 0.06f, 0.10f, 0.6f});
    auto& row = rt.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(10);
    row.SetPadding({10, 10, 4, 4});
    row.SetChildAlignment(Alignment::MiddleCenter);
    row.SetChildForceExpand(false, false);
    rt.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i) {
        RectTransform& entry = CreateUiObject(scene, "Entry" + std::to_string(i), &rt.transform(), {10, 28});
        auto& pair = entry.sceneObject().AddComponent<HorizontalLayoutGroup>();
        pair.SetSpacing(4);
        pair.SetChildAlignment(Alignment::MiddleLeft);
        pair.SetChildForceExpand(false, false);
        RectTransform& icon = CreateUiObject(scene, "Icon", &entry.transform(), {26, 26});
        look.icons[i] = &icon.sceneObject().AddComponent<Image>();
        look.icons[i]->SetPreserveAspect(true);
        RectTransform& value = CreateUiObject(scene, "Value", &entry.transform(), {10, 26});
        look.values[i] = &value.sceneObject().AddComponent<Text>("", 20);
        look.values[i]->SetAlignment(Alignment::MiddleLeft);
        look.values[i]->SetOutline(kOutline, 1.5f);
        look.entries[i] = &entry.sceneObject();
        entry.sceneObject().SetActive(false);
    }
    look.root = &rt.sceneObject();
    return look;
}

namespace {
// Grows a row's padding so that the row, a button, is at least a fingertip (44 dp) across in
// both directions on the screen it is shown on: a phone's dense screen gets a taller call-out,
// a desktop keeps the authored look, which is larger than that already.
class FingertipRow final : public Engine::Component {
public:
    static constexpr float kFingertipDp = 44;

    // The authored padding is kept separately because Fit overwrites the row's own.
    FingertipRow(HorizontalLayoutGroup& row, Padding authored) : row(&row), authored(authored) {}

    void OnEnable() override { Fit(); }
    // Repeated every frame, since the content's width changes with the price and the canvas scale
    // with the screen.
    void LateUpdate() override { Fit(); }

private:
    void Fit() {
        // The canvas is looked up again only when the row moved to another parent: the
        // look-up walks every component up the chain, and every call-out fits itself each
        // frame.
        if (!canvas || transform().Parent() != canvasFor) {
            canvas = Canvas::RootOf(sceneObject());
            canvasFor = transform().Parent();
        }
        // The scale is a divisor below, so an unscaled canvas is left for a later frame.
        if (!row || !canvas || canvas->ScaleFactor() <= 0) return;
        // At 160 dpi one dp is one pixel, which also serves when the density is unknown. With 480
        // dpi and a scale of 2 the least size is 44 * 480 / 160 / 2 + 1 = 67 canvas units.
        const float dpi = scene().GetInput().dpi > 0 ? scene().GetInput().dpi : 160;
        // In canvas units, with one more for the pixels' rounding.
        const float least = kFingertipDp * dpi / 160 / canvas->ScaleFactor() + 1;
        // The row's size as authored: its content (laid out last frame) in the authored padding.
        const Padding now = row->GetPadding();
        // The current padding is swapped for the authored one before measuring; otherwise an
        // enlarged row would look big enough and shrink again next frame. With content 30 high,
        // authored 6 and 6 and a least size of 67, the height is 42 and each side becomes 6 + 12.5
        // = 18.5. Next frame 67 - 37 + 12 gives 42 again.
        const Engine::Vector2 size = RectOf(sceneObject()).SizeDelta();
        const float height = size.y - now.top - now.bottom + authored.top + authored.bottom;
        const float width = size.x - now.left - now.right + authored.left + authored.right;
        Padding padding = authored;
        if (height < least) padding.top = padding.bottom = authored.top + (least - height) / 2;
        if (width < least) padding.left = padding.right = authored.left + (least - width) / 2;
        // Written only on a change, so a settled row is not given new padding every frame.
        if (!(padding == row->GetPadding())) row->SetPadding(padding);
    }

    Engine::Ref<HorizontalLayoutGroup> row;
    Padding authored;
    Engine::Ref<Canvas> canvas;
    // Only compared with the current parent, never dereferenced, so it may outlive the object it
    // points to.
    const Engine::Transform* canvasFor = nullptr;
};
}  // namespace

PriceCalloutLook BuildPriceCalloutLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    PriceCalloutLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "PriceCallout", &anchor, {0, 0, 0}, group, follower, WorldLabelKind::PriceTag);
    // The world canvas lets touches through; this one is a button.
    group->SetIgnoreParentGroups(true);
    // Needed together with the line above: ignoring the canvas' group lifts its block on touches,
    // and this undoes the one set by Floating.
    group->SetBlocksRaycasts(true);
    Image& backdrop = rt.sceneObject().AddComponent<Image>("panel_flat", kBackdrop);
    constexpr float kPriceSize = 24;
    constexpr Padding kCalloutPadding{14, 14, 6, 6};
    HorizontalLayoutGroup& row = Row(rt.sceneObject(), 12, kCalloutPadding);
    FitToContent(rt.sceneObject());
    // Gets the same padding as the row, because Fit builds every new padding from it.
    rt.sceneObject().AddComponent<FingertipRow>(row, kCalloutPadding);
    RectTransform& edge = CreateUiObject(scene, "Edge", &rt.transform());
    edge.Stretch();
    // Without this the row would line the edge up beside the prices instead of letting it frame
    // the whole call-out.
    edge.sceneObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    edge.sceneObject().AddComponent<Image>("panel_outline", kCalloutEdge).SetRaycastTarget(false);
    ResourceUnitView& dollars = PriceEntry(scene, "Dollars", rt.transform(), "icon_dollar", kPriceSize);
    ResourceUnitView& meat = PriceEntry(scene, "Meat", rt.transform(), "icon_meat", kPriceSize);
    ResourceUnitView& coins = PriceEntry(scene, "Coins", rt.transform(), "icon_coin", kPriceSize);
    // Hides the entries whose part of the price is zero, so all three are built here whatever the
    // price will be.
    look.priceView = &rt.sceneObject().AddComponent<SimplePriceView>(dollars, meat, coins);
    look.button = &rt.sceneObject().AddComponent<Button>();
    look.button->SetTargetGraphic(&backdrop);
    rt.sceneObject().AddComponent<Buttons::ButtonClickAnimation>(Engine::AnimationCurve::Linear(0, 1, 0.08f, 0.9f),
                                                                 look.button);
    look.root = &rt.sceneObject();
    return look;
}

// The icon has no sprite and the text is empty until the caller sets them through the returned
// look; the fitter then adapts the pill's width.
MinedCounterLook BuildMinedCounterLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    MinedCounterLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "MinedCounter", &anchor, {0, 0, 0}, group, follower, WorldLabelKind::Counter);
    rt.sceneObject().AddComponent<Image>("pill", kBackdrop);
    Row(rt.sceneObject(), 6, {10, 14, 4, 4});
    FitToContent(rt.sceneObject());
    RectTransform& icon = CreateUiObject(scene, "Icon", &rt.transform(), {28, 28});
    look.icon = &icon.sceneObject().AddComponent<Image>();
    look.icon->SetPreserveAspect(true);
    look.text = &OutlinedText(scene, "Text", rt.transform(), 22);
    look.root = &rt.sceneObject();
    return look;
}

GroundLabelLook BuildGroundLabelLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    GroundLabelLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "GroundLabel", &anchor, {0, 0, 0}, group, follower, WorldLabelKind::GroundLabel);
    Row(rt.sceneObject(), 0);
    FitToContent(rt.sceneObject());
    look.text = &OutlinedText(scene, "Text", rt.transform(), 22);
    look.text->SetAlignment(Alignment::MiddleCenter);
    // Replaces the thinner outline from OutlinedText, as this label has no backdrop behind its
    // letters.
    look.text->SetOutline(kOutline, 2);
    look.root = &rt.sceneObject();
    return look;
}

// Stands at a fixed world point, with no object to follow.
BlocksZoneView& BuildBlocksZoneCountdown(Engine::Scene& scene, const Engine::Vector3& worldPoint) {
    BlocksZoneView* view = nullptr;
    {
        Engine::Scene::Construction construction(scene);
        CanvasGroup* group = nullptr;
        WorldFollower* follower = nullptr;
        RectTransform& rt = Floating(scene, "BlocksZoneView", nullptr, {0, 0, 0}, group, follower, WorldLabelKind::Counter);
        follower->SetWorldPoint(worldPoint);
        rt.sceneObject().AddComponent<Image>("pill", kBackdrop);
        Row(rt.sceneObject(), 6, {10, 14, 4, 4});
        FitToContent(rt.sceneObject());
        CreateUiObject(scene, "Icon", &rt.transform(), {26, 26})
            .sceneObject()
            .AddComponent<Image>("icon_clock")
            .SetPreserveAspect(true);
        Text& text = OutlinedText(scene, "Text", rt.transform(), 24);
        view = &rt.sceneObject().AddComponent<BlocksZoneView>(text);
    }
    // Hidden until BlocksZoneView::Setup receives a time and activates it. The construction scope
    // is closed before this, so the object is complete when it is switched off.
    view->sceneObject().SetActive(false);
    return *view;
}

}  // namespace Tessaloom::Gorvex::UI::Components
