#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace Engine::UI {
namespace {

struct WalkState {
    Placement placement;
    float alpha = 1;
    bool blocksRaycasts = true;
    Rect clip;  // canvas units
    float canvasScale = 1;
};

void Walk(SceneObject& object, WalkState state, const std::function<void(const UiSystem::Visit&)>& visit) {
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (!group->IsActiveAndEnabled()) continue;
        if (group->IgnoreParentGroups()) {
            state.alpha = group->Alpha();
            state.blocksRaycasts = group->BlocksRaycasts();
        } else {
            state.alpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
    }
    for (Button* button : object.GetComponents<Button>())
        if (button->IsActiveAndEnabled()) button->ApplyTint();

    const Rect canvasRect = state.placement.CanvasRect();
    const float pixelScale = std::min(state.placement.scale.x, state.placement.scale.y) * state.canvasScale;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->IsActiveAndEnabled()) continue;
        visit({graphic, canvasRect.Scaled(state.canvasScale), state.clip.Scaled(state.canvasScale), state.alpha,
               state.blocksRaycasts, pixelScale});
    }
    for (const RectMask* mask : object.GetComponents<RectMask>())
        if (mask->IsActiveAndEnabled()) state.clip = state.clip.Intersect(canvasRect);

    const std::vector<Transform*> children = object.transform().Children();
    const Placement parent = state.placement;
    for (Transform* t : children) {
        SceneObject& child = t->sceneObject();
        if (!child.ActiveInHierarchy() || child.DestroyRequested()) continue;
        state.placement = RectTransform::Place(child, parent);
        Walk(child, state, visit);
    }
}

DrawCommand ImageCommand(const Image& image) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.sprite = image.Sprite();
    c.preserveAspect = image.PreserveAspect();
    c.filled = image.Type() == ImageType::Filled;
    c.fillMethod = image.GetFillMethod();
    c.fillOrigin = image.GetFillOrigin();
    c.fillAmount = image.FillAmount();
    c.fillClockwise = image.FillClockwise();
    return c;
}

DrawCommand TextCommand(const Text& text, const UiSystem::Visit& v) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    const float scale = v.pixelScale > 0 ? v.pixelScale : 1.0f;
    const Vector2 size = v.screenRect.Size() / scale;  // canvas units of the text
    const float fitted = text.FittedFontSize(size);
    c.fontSize = fitted * scale;
    c.outlineColor = text.OutlineColor();
    c.outlineWidth = text.OutlineWidth() * scale;
    const auto lines = TextMetrics::BreakLines(text.GetText(), fitted, text.Wrap() ? size.x : 0.0f);
    const float lineHeight = c.fontSize * text.LineSpacing();
    const float block = lineHeight * static_cast<float>(lines.size());
    const Vector2 align = AlignmentFraction(text.GetAlignment());
    const Rect& r = v.screenRect;
    const float top = r.YMax() - (r.height - block) * align.y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.text = lines[i];
        line.width = TextMetrics::LineWidth(lines[i], fitted) * scale;
        line.topLeft = {r.x + (r.width - line.width) * align.x, top - lineHeight * static_cast<float>(i)};
        c.lines.push_back(std::move(line));
    }
    return c;
}

}  // namespace

void UiSystem::Register(Canvas& canvas) {
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) { std::erase(canvases, &canvas); }

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases)
        if (c->IsActiveAndEnabled() && !c->sceneObject().DestroyRequested() && c->IsRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->EnableOrder() < b->EnableOrder();
    });
    return roots;
}

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : Canvases()) ForceRebuildLayout(canvas->sceneObject());
}

void UiSystem::ForEachGraphic(const std::function<void(const Visit&)>& visit) {
    for (Canvas* canvas : Canvases()) {
        WalkState state;
        state.placement = RectTransform::PlacementOf(canvas->sceneObject());
        state.clip = state.placement.rect;
        state.canvasScale = canvas->ScaleFactor();
        Walk(canvas->sceneObject(), state, visit);
    }
}

const DrawList& UiSystem::BuildDrawList() {
    UpdateLayout();
    const Vector2 screen = Canvas::ScreenSize(scene);
    drawList.width = static_cast<int>(screen.x);
    drawList.height = static_cast<int>(screen.y);
    drawList.commands.clear();
    ForEachGraphic([&](const Visit& v) {
        DrawCommand c;
        if (const auto* image = dynamic_cast<const Image*>(v.graphic)) c = ImageCommand(*image);
        else if (const auto* text = dynamic_cast<const Text*>(v.graphic)) c = TextCommand(*text, v);
        else return;
        c.rect = v.screenRect;
        c.clip = v.screenClip;
        c.source = &v.graphic->sceneObject();
        c.pixelScale = v.pixelScale;
        c.color = v.graphic->Color() * v.graphic->Tint();
        c.color.a *= v.alpha;
        if (c.color.a <= 0.0f || c.clip.width <= 0 || c.clip.height <= 0) return;
        if (c.kind == DrawCommand::Kind::Text && c.lines.size() == 1 && c.lines[0].text.empty()) return;
        drawList.commands.push_back(std::move(c));
    });
    return drawList;
}

Graphic* UiSystem::Raycast(Vector2 screenPosition) {
    UpdateLayout();
    Graphic* top = nullptr;
    ForEachGraphic([&](const Visit& v) {
        if (!v.graphic->RaycastTarget() || !v.blocksRaycasts) return;
        if (v.screenRect.Contains(screenPosition) && v.screenClip.Contains(screenPosition)) top = v.graphic;
    });
    return top;
}

}  // namespace Engine::UI
