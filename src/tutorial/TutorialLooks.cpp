/*
 * Builds the tutorial's objects in code: the overlay canvas, the arrow, a detector object and the
 * opening screen. RegisterTutorialTemplates stores one builder per template name, and a builder
 * runs when the scene instantiates that template. The overlay builder creates a view for each
 * message, the building banner and the progress bar, then hands pointers to them all to the
 * TutorialCanvas component, which does the showing and hiding. Messages under the top edge also
 * carry a component that moves them each frame, away from HUD panels first and then from open
 * popups.
 */
#include "tutorial/TutorialLooks.h"

#include <algorithm>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/common/ObjectDetector.h"
#include "gameplay/views/WorldViews.h"
#include "tutorial/TutorialViews.h"
#include "ui/Interface.h"
#include "ui/common/BasePopup.h"
#include "ui/common/PopupAnimation.h"
#include "ui/common/ScreenController.h"
#include "ui/components/HudPanel.h"

namespace Tessaloom::Gorvex::Tutorial {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector2;
using namespace Engine::UI;

constexpr Color kPanel{0.07f, 0.09f, 0.16f, 0.82f};
constexpr Color kHintText{1.0f, 0.96f, 0.82f, 1};
constexpr Color kOutline{0.03f, 0.04f, 0.08f, 0.95f};
constexpr Color kTransparent{1, 1, 1, 0};
constexpr Color kStageEmpty{1, 1, 1, 0.3f};
constexpr Color kStageDone{1.0f, 0.72f, 0.2f, 1};

// Nothing of the overlay may catch a touch: the joystick lies under it.
Image& Quiet(Image& image) {
    image.SetRaycastTarget(false);
    return image;
}

// Anchor and pivot are the same point, so the offset is the distance between matching edges.
// Anchor {0.5, 1} with offset {0, -124} puts the middle of the top edge 124 units below the
// parent's top; {0.5, 0} with {0, 40} stands 40 above its bottom.
RectTransform& Place(RectTransform& rt, Vector2 anchor, Vector2 offset) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(offset);
    return rt;
}

Text& Label(Engine::Scene& scene, Transform& parent, const std::string& text, float size) {
    // The size given here does not last: Stretch ties the text to its parent's edges with margins,
    // so it follows when the panel changes width.
    RectTransform& rt = CreateUiObject(scene, "Text", &parent, {10, 10});
    rt.Stretch(18, 8, 18, 8);
    Text& label = rt.sceneObject().AddComponent<Text>(text, size, kHintText);
    label.SetAlignment(Alignment::MiddleCenter);
    label.SetWrap(true);
    label.SetBestFit(true, 18);
    label.SetOutline(kOutline, 2);
    return label;
}

// Keeps a message under the top edge clear of the HUD's panels there. It stays centred, as
// wide as authored or narrower, while the room beside the panels allows; then it moves
// aside into the free span (a 4:3 screen); and where not even that is wide enough, it goes
// below the panels (a screen held upright).
class ClearOfHudPanels final : public Engine::Component {
public:
    static constexpr float kEdge = 16;  // from the screen's sides
    static constexpr float kGap = 12;   // from a panel
    // The width below which a message is not squeezed, in canvas units; a message whose full width
    // is smaller uses that width as its limit.
    static constexpr float kNarrowest = 480;

    // The authored width and top are kept here because Place overwrites the rect; reading them
    // back from it would make each adjustment build on the last.
    ClearOfHudPanels(float width, float top) : width(width), top(top) {}

    // The CanvasGroup has to be on the object before this component is added, as BuildCanvas does.
    // Without one the message still moves but cannot be hidden.
    void Awake() override { group = sceneObject().GetComponent<CanvasGroup>(); }
    // Placed on enabling as well, so a message that has just appeared does not wait for its first
    // Update in an outdated position.
    void OnEnable() override { Place(); }
    void Update() override { Place(); }

private:
    // Finds the free span between the panels, picks centred, aside or below, then lets popups
    // adjust the height. On a canvas 1440 wide with one left panel ending at 500, the span is 512
    // to 1424. Centred, only 416 would fit, less than 480, so the 760 wide message moves aside by
    // 248 and covers 588 to 1348.
    void Place() {
        RectTransform& rt = RectOf(sceneObject());
        const Canvas* canvas = Canvas::RootOf(sceneObject());
        if (!canvas) return;
        const float scale = canvas->ScaleFactor();
        const Vector2 size = canvas->Size();
        const float height = rt.SizeDelta().y;
        const float middle = size.x / 2;
        // The free span beside the panels across the message's band, in this canvas' units
        // (measured down from the top edge for the panels' bottoms).
        float left = kEdge - kGap, right = size.x - kEdge + kGap, lowest = 0;
        bool across = false;
        for (const UI::Components::HudPanel* panel : scene().FindComponents<UI::Components::HudPanel>()) {
            const Engine::UI::Rect r = RectOf(panel->sceneObject()).ScreenRect();
            const float x0 = r.x / scale, x1 = (r.x + r.width) / scale;
            // Screen rects are in pixels with y growing upwards, so y is divided by the scale and
            // flipped. On a canvas 1080 high at scale 2, a rect at y 1960 and 120 high becomes 40
            // to 100 below the top.
            const float y0 = size.y - (r.y + r.height) / scale, y1 = size.y - r.y / scale;
            // Taken before the band test, so panels outside the band count too: a message that has
            // to go down must clear those as well.
            lowest = std::max(lowest, y1);
            if (y1 <= top || y0 >= top + height) continue;
            // A panel wholly on one side of the middle narrows that side; one that crosses the
            // middle rules out both the centred and the aside placement.
            if (x1 <= middle) left = std::max(left, x1);
            else if (x0 >= middle) right = std::min(right, x0);
            else across = true;
        }
        // On a side without panels the bound started at the edge margin less the gap, so this
        // brings it to exactly kEdge: 4 + 12 = 16 on the left.
        left += kGap;
        right -= kGap;
        const float full = std::min(width, size.x - 2 * kEdge);
        // A centred message can reach only as far as its tighter side allows, hence twice the
        // smaller half. The result is negative when a panel's gap passes the middle, and then the
        // test below fails.
        const float centred = std::min(full, 2 * std::min(middle - left, right - middle));
        float w = full, x = 0, y = top;
        if (!across && centred >= std::min(full, kNarrowest)) {
            w = centred;
        } else if (!across && right - left >= kNarrowest) {
            w = std::min(full, right - left);
            x = (left + right) / 2 - middle;
        } else {
            // Below the panels the message keeps its full width and stays centred; it never rises
            // above its authored top.
            y = std::max(top, lowest + kGap);
        }
        bool covered = false;
        y = ClearOfPopups(y, height, middle + x - w / 2, middle + x + w / 2, size, scale, covered);
        // Hidden through alpha and not by deactivating the object: Update has to keep running to
        // notice that the popup has closed and bring the message back.
        if (const float alpha = covered ? 0.0f : 1.0f; group && group->Alpha() != alpha) group->SetAlpha(alpha);
        if (rt.SizeDelta().x != w) rt.SetSizeDelta({w, height});
        // y is measured downwards from the top while anchored positions grow upwards, hence the
        // sign. Size and position are written only when they differ.
        if (rt.AnchoredPosition() != Vector2(x, -y)) rt.SetAnchoredPosition({x, -y});
    }

    // An open popup's panel (where it stands once shown) under the message's band moves the
    // message below it, or above it, where the screen has room; under a popup that leaves no
    // room the message is `covered`: it waits unseen until the popup closes, rather than hide
    // the popup's title.
    static float ClearOfPopups(float y, float height, float x0, float x1, Vector2 size, float scale, bool& covered) {
        constexpr float kOverhang = 24;  // the close button on the panel's upper corner
        const auto* screens = UI::Common::ScreenController::Instance();
        if (!screens) return y;
        for (const auto& popup : screens->CurrentPopups()) {
            if (!popup || !popup->sceneObject().ActiveInHierarchy()) continue;
            const auto* look = popup->sceneObject().GetComponent<UI::Common::PopupLook>();
            if (!look) continue;
            const Engine::UI::Rect r = look->ShownScreenRect();
            const float px0 = r.x / scale, px1 = (r.x + r.width) / scale;
            // Only the top gets the overhang, as the close button sticks out there.
            const float py0 = size.y - (r.y + r.height) / scale - kOverhang, py1 = size.y - r.y / scale;
            // Popups that merely touch the message's area do not count as overlapping.
            if (px1 <= x0 || px0 >= x1 || py1 <= y || py0 >= y + height) continue;
            // Below is tried first, then above. With a canvas 1080 high, a message 96 high and a
            // popup from 200 to 700, the message goes to 712. If the popup reached down to 1000,
            // 1012 + 96 would pass the limit of 1064, so it goes to 200 - 12 - 96 = 92.
            if (const float below = py1 + kGap; below + height <= size.y - kEdge) y = below;
            else if (const float above = py0 - kGap - height; above >= kEdge) y = above;
            else covered = true;
        }
        return y;
    }

    float width, top;
    Engine::Ref<CanvasGroup> group;  // unseen under a popup that leaves no room
};

// A rounded panel with its text, under the top edge (or above the bottom one).
TutorialTextViewItem& Hint(Engine::Scene& scene, Transform& parent, const std::string& name, const std::string& text,
                           Vector2 anchor, Vector2 offset, Vector2 size) {
    RectTransform& rt = Place(CreateUiObject(scene, name, &parent, size), anchor, offset);
    Image& panel = Quiet(rt.sceneObject().AddComponent<Image>("panel", kPanel));
    // Labels over the world make way while the message shows.
    rt.sceneObject().AddComponent<UI::Components::WorldLabelCover>(&panel);
    Text& label = Label(scene, rt.transform(), text, 34);
    // The item gets pointers to the image and label just made, so it can change them without
    // searching; both stay owned by their scene objects.
    return rt.sceneObject().AddComponent<TutorialTextViewItem>(std::vector<Image*>{&panel}, &label);
}

TutorialProgressView& ProgressBar(Engine::Scene& scene, Transform& parent, const TutorialOverlayLook& look) {
    const int stages = look.progressStages;
    // Each stage takes 46 units, a 36 wide circle and a gap of 10, and 60 are left for the sides.
    // Five stages give 290, with the last circle from 214 to 250. The stage offsets below use the
    // same 30 and 46, so change them together.
    const float width = 60.0f + 46.0f * static_cast<float>(stages);
    RectTransform& rt = Place(CreateUiObject(scene, "Progress", &parent, {width, 92}), {0.5f, 1}, {0, -16});
    Image& background = Quiet(rt.sceneObject().AddComponent<Image>("panel", kPanel));
    rt.sceneObject().AddComponent<UI::Components::WorldLabelCover>(&background);
    // The title fills 52 to 86 above the bar's bottom and the circles 10 to 46, so the two rows do
    // not meet within the height of 92.
    RectTransform& titleRect = Place(CreateUiObject(scene, "Title", &rt.transform(), {width, 34}), {0.5f, 1}, {0, -6});
    Text& title = titleRect.sceneObject().AddComponent<Text>(look.progressTitle, 24, kHintText);
    title.SetAlignment(Alignment::MiddleCenter);
    title.SetOutline(kOutline, 2);
    TutorialProgressView::Parts parts;
    parts.text = &title;
    parts.background = &background;
    parts.emptyFillColor = kStageEmpty;
    parts.completedColor = kStageDone;
    for (int i = 0; i < stages; ++i) {
        RectTransform& stage = Place(CreateUiObject(scene, "Stage" + std::to_string(i + 1), &rt.transform(), {36, 36}),
                                     {0, 0}, {30.0f + 46.0f * static_cast<float>(i), 10});
        parts.steps.push_back(&Quiet(stage.sceneObject().AddComponent<Image>("circle", kStageEmpty)));
    }
    return rt.sceneObject().AddComponent<TutorialProgressView>(std::move(parts));
}

SceneObject& BuildCanvas(Engine::Scene& scene, const TutorialOverlayLook& look) {
    SceneObject& root = scene.CreateObject("TutorialCanvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    UI::ScaleLikeTheHud(canvas);
    canvas.SetSortingOrder(10);
    RectOf(root);
    TutorialCanvas::Parts parts;
    // Both branches add exactly one view, so a message's index in the look is also its index in
    // uiViews.
    for (std::size_t i = 0; i < look.messages.size(); ++i) {
        const auto& message = look.messages[i];
        const std::string name = "Message" + std::to_string(i);
        if (message.parts.empty()) {
            TutorialTextViewItem& hint = Hint(scene, root.transform(), name, message.text, {0.5f, 1}, {0, -124}, {760, 96});
            hint.sceneObject().AddComponent<CanvasGroup>();
            // Width and top repeat the size and offset passed to Hint and have to match them.
            hint.sceneObject().AddComponent<ClearOfHudPanels>(760.0f, 124.0f);
            parts.uiViews.push_back(&hint);
            continue;
        }
        // Messages in several parts share one holder, and only the holder avoids the HUD, so the
        // parts move together. Two parts of 96 spaced 106 apart end at 202, within its height of
        // 220.
        RectTransform& holder = Place(CreateUiObject(scene, name, &root.transform(), {760, 220}), {0.5f, 1}, {0, -124});
        holder.sceneObject().AddComponent<CanvasGroup>();
        holder.sceneObject().AddComponent<ClearOfHudPanels>(760.0f, 124.0f);
        std::vector<TutorialTextViewItem*> items;
        for (std::size_t p = 0; p < message.parts.size(); ++p) {
            TutorialTextViewItem& part = Hint(scene, holder.transform(), "Part" + std::to_string(p), message.parts[p],
                                              {0.5f, 1}, {0, -106.0f * static_cast<float>(p)}, {760, 96});
            // As wide as the holder, which keeps clear of the HUD.
            RectTransform& partRect = RectOf(part.sceneObject());
            // Anchored to both sides of the holder, the part takes its width from there; a size
            // delta of 0 in x means exactly as wide.
            partRect.SetAnchors({0, 1}, {1, 1});
            partRect.SetSizeDelta({0, 96});
            items.push_back(&part);
        }
        parts.uiViews.push_back(&holder.sceneObject().AddComponent<TutorialTextViewItemItems>(
            std::move(items), message.delayShowItem, message.lifeTime));
    }
    // The text starts empty because it is supplied when the banner is shown, through
    // Tutorial::EnableBuildingActivationUi.
    parts.buildingActivation = &Hint(scene, root.transform(), "BuildingActivation", "", {0.5f, 0}, {0, 40}, {820, 110});
    parts.tutorialProgress = &ProgressBar(scene, root.transform(), look);
    parts.timeoutHideTextViewItem = look.timeoutHideTextViewItem;
    parts.transparentColor = kTransparent;
    parts.showProgress = look.showProgress;
    auto& overlay = root.AddComponent<TutorialCanvas>(std::move(parts));
    (void)overlay;
    return root;
}

// Cone and shaft are children set above the root's origin, so the arrow hovers over the point
// where the root is placed, and moving the root carries both.
SceneObject& BuildArrow(Engine::Scene& scene) {
    SceneObject& root = scene.CreateObject("TutorialArrow");
    SceneObject& tip = scene.CreateObject("Tip", &root.transform());
    tip.transform().SetLocalPosition({0, 2.6f, 0});
    // Pointing down at the building.
    tip.transform().SetLocalRotation(Engine::Quaternion(0, 1, 0, 0));
    tip.transform().SetLocalScale({0.7f, 0.9f, 0.7f});
    tip.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cone, Color(1.0f, 0.78f, 0.18f, 1));
    SceneObject& shaft = scene.CreateObject("Shaft", &root.transform());
    shaft.transform().SetLocalPosition({0, 3.5f, 0});
    shaft.transform().SetLocalScale({0.28f, 0.9f, 0.28f});
    shaft.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cylinder, Color(1.0f, 0.78f, 0.18f, 1));
    return root;
}

SceneObject& BuildTutorialScreen(Engine::Scene& scene) {
    RectTransform& root = CreateUiObject(scene, "TutorialScreen", nullptr, {10, 10});
    root.Stretch();
    // The dimming backdrop takes no touches. The button's image below is deliberately not passed
    // through Quiet, since a touch has to hit it for the button to react.
    Quiet(root.sceneObject().AddComponent<Image>("", Color(0, 0, 0, 0.6f)));
    RectTransform& buttonRect = Place(CreateUiObject(scene, "Play", &root.transform(), {320, 110}), {0.5f, 0}, {0, 80});
    buttonRect.sceneObject().AddComponent<Image>("panel", Color(0.24f, 0.76f, 0.35f, 1));
    Button& button = buttonRect.sceneObject().AddComponent<Button>();
    Label(scene, buttonRect.transform(), "Play", 40);
    root.sceneObject().AddComponent<TutorialScreen>(&button, 1.5f);
    return root.sceneObject();
}

}  // namespace

// The look is captured by copy because the canvas builder runs later, when the caller's object may
// no longer exist.
void RegisterTutorialTemplates(Engine::Scene& scene, const TutorialOverlayLook& look) {
    scene.RegisterTemplate(kTutorialCanvasTemplate, [look](Engine::Scene& s) -> SceneObject& { return BuildCanvas(s, look); });
    scene.RegisterTemplate(kTutorialArrowTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildArrow(s); });
    scene.RegisterTemplate(kTutorialDetectorTemplate, [](Engine::Scene& s) -> SceneObject& {
        SceneObject& detector = s.CreateObject("MonsterDetector");
        // The detector carries its component with no settings applied here, so whoever
        // instantiates the template has to configure it.
        detector.AddComponent<Gameplay::Common::ObjectDetector>();
        return detector;
    });
    scene.RegisterTemplate(kTutorialScreenTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildTutorialScreen(s); });
}

}  // namespace Tessaloom::Gorvex::Tutorial
