/*
 * Places interface elements over points of the 3D world. They hang under one shared canvas, made
 * on first use, and a follower on each projects its world point to canvas coordinates every frame.
 * Hints, health bars and loot previews start from the same base object, built by Floating. The two
 * look builders return pointers to the parts for the caller to fill, while a hint runs alone: it
 * lifts its follower's point, fades and destroys its object.
 */
#include "ui/components/WorldViews.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Camera.h"
#include "engine/RenderWorld.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Tessaloom::Gorvex::UI::Components {

using namespace Engine::UI;

constexpr const char* kWorldCanvasName = "WorldCanvas";
constexpr Engine::Color kOutline{0.04f, 0.05f, 0.10f, 0.95f};

// The canvas is looked up by name on each call and created only when missing, so no other object
// in the scene may use that name.
RectTransform& WorldCanvas(Engine::Scene& scene) {
    if (Engine::SceneObject* found = scene.Find(kWorldCanvasName)) return RectOf(*found);
    Engine::SceneObject& root = scene.CreateObject(kWorldCanvasName);
    Canvas& canvas = root.AddComponent<Canvas>();
    // Below canvases of order 0 and up, so these elements are drawn under them.
    canvas.SetSortingOrder(-1);
    // Touches pass through to the game and the HUD.
    root.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    return RectOf(root);
}

// Returns false without a camera or for a point not in front of it, and then leaves canvasPoint
// untouched. The world canvas must exist by now: it is looked up here, not created. Elements made
// through Floating meet this, as they are its children.
bool WorldToCanvas(Engine::Scene& scene, const Engine::Vector3& world, Engine::Vector2& canvasPoint) {
    Engine::Camera* camera = scene.FindComponent<Engine::Camera>();
    if (!camera) return false;
    const Engine::Vector2 screen = Canvas::ScreenSize(scene);
    Engine::CameraRecord record;
    record.world = camera->transform().LocalToWorld();
    record.fieldOfView = camera->FieldOfView();
    record.nearClip = camera->NearClipPlane();
    record.farClip = camera->FarClipPlane();
    // Read from the right: world to camera space, then to clip space. A 1920 by 1080 screen gives
    // an aspect of about 1.78; a height of zero falls back to 1 instead of dividing by it.
    const Engine::Vector4 clip =
        record.Projection(screen.y > 0 ? screen.x / screen.y : 1) * record.View() * Engine::Vector4(world, 1);
    // Behind the camera w is negative, and dividing by it would mirror the point back onto the
    // screen. Near zero the quotient would blow up, hence the small margin.
    if (clip.w <= 0.001f) return false;
    const Engine::Vector2 ndc{clip.x / clip.w, clip.y / clip.w};
    // Maps -1..1 to 0..size: on a screen 1000 wide, an x of 0.5 lands on pixel 750.
    const Engine::Vector2 pixels{(ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y};
    Canvas* canvas = RectOf(*scene.Find(kWorldCanvasName)).sceneObject().GetComponent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    // Anchored positions are in canvas units, not pixels: at a scale of 2, pixel 750 becomes 375.
    // A scale of zero or less counts as 1.
    canvasPoint = pixels / (scale > 0 ? scale : 1);
    return true;
}

// Runs after the frame's Update calls, so the point a FloatingHint sets there is used in the same
// frame. With an anchor the fixed point is ignored; the offset is added either way.
void WorldFollower::LateUpdate() {
    const Engine::Vector3 point = (anchor ? anchor->transform().Position() : fixedPoint) + offset;
    Engine::Vector2 at;
    const bool seen = WorldToCanvas(scene(), point, at);
    // Behind the camera: parked off the screen.
    RectOf(sceneObject()).SetAnchoredPosition(seen ? at : Engine::Vector2{-10000, -10000});
}

void FloatingHint::Update() {
    elapsed += scene().GetTime().DeltaTime();
    // Checked before the division below, so t stays under 1 and a lifetime of zero ends the hint
    // at once.
    if (elapsed >= lifeTime) {
        scene().Destroy(sceneObject());
        return;
    }
    const float t = elapsed / lifeTime;
    // The rise is linear in world units: with a distance of 2, the hint is 1 above its start at
    // half its life.
    if (follower) follower->SetWorldPoint(start + Engine::Vector3{0, distance * t, 0});
    // Stretches the curve over the lifetime whatever its own length: if the last key is at 2, half
    // the life reads the curve at 1.
    const float lastKey = alpha.Keys().empty() ? 1 : alpha.Keys().back().time;
    if (group) group->SetAlpha(alpha.Evaluate(t * lastKey));
}

namespace {
// Hands back the group and the follower through the reference parameters. With a null anchor the
// caller must give the follower its point by SetWorldPoint.
RectTransform& Floating(Engine::Scene& scene, const std::string& name, Engine::SceneObject* anchor,
                        const Engine::Vector3& offset, CanvasGroup*& group, WorldFollower*& follower) {
    RectTransform& canvas = WorldCanvas(scene);
    RectTransform& rt = CreateUiObject(scene, name, &canvas.transform(), {10, 10});
    // Both anchors sit on one corner, so the anchored position is measured from there, matching
    // what WorldToCanvas returns.
    rt.SetAnchors({0, 0}, {0, 0});
    group = &rt.sceneObject().AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    follower = &rt.sceneObject().AddComponent<WorldFollower>(anchor, offset, *group);
    return rt;
}
}  // namespace

// The caller keeps nothing: the hint removes itself when its time is up. With a lifetime of 2
// seconds, the curve below reaches full opacity at 0.3 s and starts to fall at 1.4 s.
void ShowFloatingHint(Engine::Scene& scene, const Engine::Vector3& at, const std::string& text,
                      const std::string& iconSprite, const HintLook& look) {
    Engine::Scene::Construction construction(scene);
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "Hint", nullptr, {0, 0, 0}, group, follower);
    follower->SetWorldPoint(at);
    auto& row = rt.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(4);
    row.SetChildAlignment(Alignment::MiddleCenter);
    row.SetChildForceExpand(false, false);
    rt.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::PreferredSize);
    // The text is created before the icon, so it comes first in the row.
    RectTransform& label = CreateUiObject(scene, "Text", &rt.transform(), {10, look.fontSize * 1.2f});
    Text& t = label.sceneObject().AddComponent<Text>(text, look.fontSize, look.color);
    t.SetOutline(kOutline, 2);
    if (!iconSprite.empty()) {
        RectTransform& icon = CreateUiObject(scene, "Icon", &rt.transform(), {look.fontSize, look.fontSize});
        icon.sceneObject().AddComponent<Image>(iconSprite).SetPreserveAspect(true);
    }
    // Fades in quickly, holds, fades out.
    rt.sceneObject().AddComponent<FloatingHint>(at, look.distance, look.lifeTime,
                                                Engine::AnimationCurve({{0, 0}, {0.15f, 1}, {0.7f, 1}, {1, 0}}),
                                                *follower, *group);
}

// Fill amount and text are left for the caller to set through the returned pointers, which are
// owned by the scene.
HealthBarLook BuildHealthBarLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    HealthBarLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "HealthBar", &anchor, {0, 0, 0}, group, follower);
    rt.SetSizeDelta({96, 18});
    rt.sceneObject().AddComponent<Image>("pill", Engine::Color{0.05f, 0.06f, 0.10f, 0.85f});
    RectTransform& fillRect = CreateUiObject(scene, "Fill", &rt.transform());
    // Leaves a rim of 2 on each side: the 96 by 18 bar holds a fill of 92 by 14.
    fillRect.Stretch(2, 2, 2, 2);
    look.fill = &fillRect.sceneObject().AddComponent<Image>("pill", Engine::Color{0.35f, 0.85f, 0.30f, 1});
    // Lets the bar be shortened by its fill amount, without resizing the rectangle.
    look.fill->SetType(ImageType::Filled);
    RectTransform& text = CreateUiObject(scene, "Text", &rt.transform());
    text.Stretch();
    look.text = &text.sceneObject().AddComponent<Text>("", 15);
    look.text->SetOutline(kOutline, 1.5f);
    look.root = &rt.sceneObject();
    return look;
}

// Builds four empty entries. The same index in icons, values and entries belongs to one entry, so
// the caller sets an icon and a text, then activates that entry.
LootPreviewLook BuildLootPreviewLook(Engine::Scene& scene, Engine::SceneObject& anchor) {
    Engine::Scene::Construction construction(scene);
    LootPreviewLook look;
    CanvasGroup* group = nullptr;
    WorldFollower* follower = nullptr;
    RectTransform& rt = Floating(scene, "LootPreview", &anchor, {0, 0, 0}, group, follower);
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
        // Hidden until the caller has something to put in it; unused entries simply stay off.
        entry.sceneObject().SetActive(false);
    }
    look.root = &rt.sceneObject();
    return look;
}

}  // namespace Tessaloom::Gorvex::UI::Components
