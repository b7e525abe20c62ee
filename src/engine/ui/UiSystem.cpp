/*
 * Queues layout changes, lays out the affected subtrees and walks the canvases in drawing order.
 * MarkDirty and HierarchyChanged only add to the queue; UpdateLayout empties it and reduces it to
 * subtrees that do not overlap. BuildDrawList and Raycast both run UpdateLayout first and then
 * share ForEachGraphic, so drawing and hit testing see the same order, rectangles and clips. The
 * draw list is a member that each build overwrites.
 */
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

// What an object hands down to its children. Walk takes it by value, so changes made in one branch
// do not reach its siblings.
struct WalkState {
    Placement placement;
    float alpha = 1;
    bool blocksRaycasts = true;
    Rect clip;  // canvas units
    float canvasScale = 1;
};

// The order of the steps matters: groups first, because they affect the object's own graphics,
// then the graphics, then the masks, which affect only the children.
void Walk(SceneObject& object, WalkState state, const std::function<void(const UiSystem::Visit&)>& visit) {
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (!group->IsActiveAndEnabled()) continue;
        // With 0.5 from above and 0.4 here, alpha becomes 0.2, or 0.4 when parent groups are
        // ignored. An ignoring group also discards groups listed before it on the same object.
        if (group->IgnoreParentGroups()) {
            state.alpha = group->Alpha();
            state.blocksRaycasts = group->BlocksRaycasts();
        } else {
            state.alpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
    }
    // Tints are applied before the visits because BuildDrawList reads Tint() during them.
    for (Button* button : object.GetComponents<Button>())
        if (button->IsActiveAndEnabled()) button->ApplyTint();

    const Rect canvasRect = state.placement.CanvasRect();
    // The smaller axis counts: a placement scale of (2, 1) on a canvas scaled by 1.5 gives 1.5.
    const float pixelScale = std::min(state.placement.scale.x, state.placement.scale.y) * state.canvasScale;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->IsActiveAndEnabled()) continue;
        visit({graphic, canvasRect.Scaled(state.canvasScale), state.clip.Scaled(state.canvasScale), state.alpha,
               state.blocksRaycasts, pixelScale});
    }
    // Done after the visits, so a mask does not clip graphics on its own object. The clip can only
    // shrink on the way down.
    for (const RectMask* mask : object.GetComponents<RectMask>())
        if (mask->IsActiveAndEnabled()) state.clip = state.clip.Intersect(canvasRect);

    // A copy, so the loop does not depend on the child list staying unchanged during the visits.
    const std::vector<Transform*> children = object.transform().Children();
    // Kept apart because state.placement is overwritten for each child, and every sibling must be
    // placed from the same parent.
    const Placement parent = state.placement;
    for (Transform* t : children) {
        SceneObject& child = t->sceneObject();
        if (!child.ActiveInHierarchy() || child.DestroyRequested()) continue;
        state.placement = RectTransform::Place(child, parent);
        Walk(child, state, visit);
    }
}

// Fills in only what is particular to images; BuildDrawList adds rectangle, clip, color and
// source.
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

// Fits and breaks the text in canvas units and scales the result, so line breaks do not depend on
// the screen scale. A rectangle of 300 by 60 at scale 2 is fitted as 150 by 30, and a fitted size
// of 20 is drawn at 40.
DrawCommand TextCommand(const Text& text, const UiSystem::Visit& v) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    // A scale of zero would divide by zero below, so 1 stands in for it.
    const float scale = v.pixelScale > 0 ? v.pixelScale : 1.0f;
    const Vector2 size = v.screenRect.Size() / scale;  // canvas units of the text
    const float fitted = text.FittedFontSize(size);
    c.fontSize = fitted * scale;
    c.outlineColor = text.OutlineColor();
    c.outlineWidth = text.OutlineWidth() * scale;
    // A width of 0 turns wrapping off; explicit line breaks still split the text.
    const auto lines = TextMetrics::BreakLines(text.GetText(), fitted, text.Wrap() ? size.x : 0.0f);
    const float lineHeight = c.fontSize * text.LineSpacing();
    const float block = lineHeight * static_cast<float>(lines.size());
    const Vector2 align = AlignmentFraction(text.GetAlignment());
    const Rect& r = v.screenRect;
    // With y up, lines go down from here. A rectangle from 100 to 160 with two lines of 20 and
    // middle alignment gives 160 - (60 - 40) * 0.5 = 150, and the second line starts at 130. A
    // block taller than the rectangle sticks out above it when centered.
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
    for (const CanvasEntry& e : canvases)
        if (e.canvas == &canvas) return;
    // No size yet: the first pass lays the whole tree out.
    canvases.push_back({&canvas, Vector2(-1, -1), Rect{}});
}

// The laid-out size goes with the entry, so a canvas registered again gets a full layout.
void UiSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases, [&](const CanvasEntry& e) { return e.canvas == &canvas; });
}

// Nested canvases are left out: they are reached as children while walking their root canvas.
std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> roots;
    for (const CanvasEntry& e : canvases) {
        Canvas* c = e.canvas;
        if (c->IsActiveAndEnabled() && !c->sceneObject().DestroyRequested() && c->IsRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->EnableOrder() < b->EnableOrder();
    });
    return roots;
}

// Only a Ref is queued, so the object may be destroyed before the next pass, which then skips it.
void UiSystem::MarkDirty(SceneObject& object, LayoutChange change) {
    if (change == LayoutChange::Size) {
        dirty.emplace_back(&object);
        return;
    }
    // Only a layout group that places the object reads where it is.
    Transform* parent = object.transform().Parent();
    if (parent && parent->sceneObject().GetComponent<LayoutGroup>()) dirty.emplace_back(&parent->sceneObject());
}

void UiSystem::HierarchyChanged(SceneObject& object, HierarchyChange change) {
    // A new or lost child matters to a layout group alone; the child's own tree
    // reports itself as it appears or goes.
    if (change == HierarchyChange::Children ? object.GetComponent<LayoutGroup>() != nullptr
                                            : object.GetComponent<RectTransform>() != nullptr)
        dirty.emplace_back(&object);
}

namespace {

// The subtree whose pass covers a change of the object: parents with a layout
// group size and place their children from the children's sizes.
SceneObject& LayoutRoot(SceneObject& object) {
    // Climbs while the direct parent has a layout group and stops at the first that has none. If D
    // sits in group C, and C in a plain B inside group A, the result is C.
    SceneObject* root = &object;
    while (Transform* parent = root->transform().Parent()) {
        if (!parent->sceneObject().GetComponent<LayoutGroup>()) break;
        root = &parent->sceneObject();
    }
    return *root;
}

// Where the object stands in drawing order: the index of its root canvas, then the
// child index of each step down to it. Empty when no enabled root canvas holds it.
std::vector<std::size_t> TreePath(const SceneObject& object, const std::vector<Canvas*>& roots) {
    // Collected from the object upwards and then reversed. The second child of the third child of
    // the first canvas collects 1, 2, 0 and returns {0, 2, 1}.
    std::vector<std::size_t> path;
    for (const SceneObject* o = &object;;) {
        const auto canvas = std::find_if(roots.begin(), roots.end(), [&](const Canvas* c) { return &c->sceneObject() == o; });
        if (canvas != roots.end()) {
            path.push_back(static_cast<std::size_t>(canvas - roots.begin()));
            std::reverse(path.begin(), path.end());
            return path;
        }
        const Transform* parent = o->transform().Parent();
        if (!parent) return {};
        const auto& siblings = parent->Children();
        path.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &o->transform()) - siblings.begin()));
        o = &parent->sceneObject();
    }
}

}  // namespace

void UiSystem::UpdateLayout() {
    for (CanvasEntry& e : canvases) {
        if (!e.canvas->IsActiveAndEnabled() || !e.canvas->IsRootCanvas()) continue;
        const Vector2 size = e.canvas->Size();
        const Rect safe = e.canvas->SafeRect();
        // The safe area is compared too, since it can change while the size stays the same.
        if (size == e.laidOutSize && safe == e.laidOutSafeRect) continue;
        e.laidOutSize = size;
        e.laidOutSafeRect = safe;
        dirty.emplace_back(&e.canvas->sceneObject());
    }
    if (dirty.empty()) return;

    // Changes made by this pass queue the next one.
    std::vector<Ref<SceneObject>> marked;
    marked.swap(dirty);
    std::vector<SceneObject*> objects;
    for (const Ref<SceneObject>& m : marked)
        if (SceneObject* o = m.Get()) objects.push_back(o);
    // Sorting by address only brings duplicates together for removal; the drawing order comes from
    // the paths below.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());

    // The subtrees to lay out, in drawing order, none inside another.
    const std::vector<Canvas*> roots = Canvases();
    std::vector<std::pair<std::vector<std::size_t>, SceneObject*>> subtrees;
    for (SceneObject* o : objects) {
        SceneObject& root = LayoutRoot(*o);
        std::vector<std::size_t> path = TreePath(root, roots);
        // Objects under no enabled root canvas are dropped here, not kept for a later pass.
        if (!path.empty()) subtrees.emplace_back(std::move(path), &root);
    }
    // Paths compare element by element, so a subtree comes directly before everything inside it.
    std::sort(subtrees.begin(), subtrees.end());
    const std::vector<std::size_t>* last = nullptr;
    for (const auto& [path, root] : subtrees) {
        // Skips a path that starts with the last one laid out: after {0, 2}, {0, 2, 1} is covered
        // and {0, 3} is not. Two objects with the same layout root have equal paths, so the second
        // is skipped as well.
        if (last && path.size() >= last->size() && std::equal(last->begin(), last->end(), path.begin())) continue;
        last = &path;
        ForceRebuildLayout(*root);
        ++subtreesLaidOut;
    }
}

// Runs no layout itself; a caller that needs current rectangles calls UpdateLayout first.
void UiSystem::ForEachGraphic(const std::function<void(const Visit&)>& visit) {
    for (Canvas* canvas : Canvases()) {
        WalkState state;
        state.placement = RectTransform::PlacementOf(canvas->sceneObject());
        // The canvas rectangle is the outermost clip, so nothing shows or takes touches outside
        // it.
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
        // Other kinds of graphic are not drawn, yet Raycast can still return them.
        if (const auto* image = dynamic_cast<const Image*>(v.graphic)) c = ImageCommand(*image);
        else if (const auto* text = dynamic_cast<const Text*>(v.graphic)) c = TextCommand(*text, v);
        else return;
        c.rect = v.screenRect;
        c.clip = v.screenClip;
        c.source = &v.graphic->sceneObject();
        c.pixelScale = v.pixelScale;
        c.color = v.graphic->Color() * v.graphic->Tint();
        c.color.a *= v.alpha;
        // Leaves out what cannot be seen. Raycast does not look at alpha, so a fully transparent
        // graphic can still take touches.
        if (c.color.a <= 0.0f || c.clip.width <= 0 || c.clip.height <= 0) return;
        if (c.kind == DrawCommand::Kind::Text && c.lines.size() == 1 && c.lines[0].text.empty()) return;
        drawList.commands.push_back(std::move(c));
    });
    return drawList;
}

Graphic* UiSystem::Raycast(Vector2 screenPosition) {
    UpdateLayout();
    Graphic* top = nullptr;
    // Each hit replaces the one before, so the last in drawing order, the topmost, remains.
    ForEachGraphic([&](const Visit& v) {
        if (!v.graphic->RaycastTarget() || !v.blocksRaycasts) return;
        if (v.screenRect.Contains(screenPosition) && v.screenClip.Contains(screenPosition)) top = v.graphic;
    });
    return top;
}

}  // namespace Engine::UI
