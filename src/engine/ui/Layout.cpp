#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {
namespace {

// The first enabled component of the type. Objects seldom hold two of one kind: the
// first one found is nearly always the answer, without listing them all.
template <class T>
const T* Active(const SceneObject& object) {
    const T* first = object.GetComponent<T>();
    if (!first || first->IsActiveAndEnabled()) return first;
    for (const T* c : object.GetComponents<T>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

bool LaysOut(const SceneObject& child) {
    if (!child.ActiveInHierarchy() || child.DestroyRequested()) return false;
    const LayoutElement* e = Active<LayoutElement>(child);
    return !(e && e->IgnoreLayout());
}

// The children a group places, in a buffer kept between calls: passes run every frame
// something changes, and groups ask for their children several times a pass. A group
// asks again only after it is done with the list (preferred sizes of nested groups
// come first), so one buffer a nesting depth does.
class LayoutChildren {
public:
    explicit LayoutChildren(const SceneObject& parent) : list(Buffer(depth++)) {
        list.clear();
        for (Transform* t : parent.transform().Children())
            if (LaysOut(t->sceneObject())) list.push_back(&t->sceneObject());
    }
    ~LayoutChildren() { --depth; }
    LayoutChildren(const LayoutChildren&) = delete;
    LayoutChildren& operator=(const LayoutChildren&) = delete;

    auto begin() const { return list.begin(); }
    auto end() const { return list.end(); }
    std::size_t size() const { return list.size(); }
    bool empty() const { return list.empty(); }
    SceneObject& operator[](std::size_t i) const { return *list[i]; }

private:
    static std::vector<SceneObject*>& Buffer(std::size_t level) {
        static std::deque<std::vector<SceneObject*>> buffers;  // growing keeps the others in place
        if (buffers.size() <= level) buffers.resize(level + 1);
        return buffers[level];
    }
    static inline std::size_t depth = 0;
    std::vector<SceneObject*>& list;
};

// Where a child is, from where its parent is (what PlacementOf would find): a pass asks
// this of every object several times, and placing the parent anew each time walks up
// to the canvas. A canvas of its own (outside any other) is as big as the screen
// wherever it hangs.
Placement ChildPlacement(const SceneObject& child, const Placement& parent) {
    if (!child.transform().Parent()) return RectTransform::PlacementOf(child);
    if (const Canvas* canvas = child.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return RectTransform::PlacementOf(child);
    return RectTransform::Place(child, parent);
}

// The object's size as it stands, given where it is.
float CurrentSizeAt(const SceneObject& object, const Placement& at, Axis axis) {
    return object.GetComponent<RectTransform>() ? at.rect.Size()[static_cast<int>(axis)] : 0.0f;
}

float CurrentSize(const SceneObject& child, const Placement& parent, Axis axis) {
    if (!child.GetComponent<RectTransform>()) return 0.0f;
    return ChildPlacement(child, parent).rect.Size()[static_cast<int>(axis)];
}

// PreferredSize, told where the object is.
float PreferredSizeAt(const SceneObject& object, Axis axis, const Placement& at) {
    if (const LayoutElement* e = Active<LayoutElement>(object)) {
        const float p = axis == Axis::Horizontal ? e->PreferredWidth() : e->PreferredHeight();
        if (p >= 0) return p;
    }
    bool said = false;
    float best = 0;
    if (object.GetComponent<LayoutGroup>())  // most objects have none: no list to make
        for (const LayoutGroup* g : object.GetComponents<LayoutGroup>()) {
            if (!g->IsActiveAndEnabled()) continue;
            best = std::max(best, g->PreferredSize(axis, at));
            said = true;
        }
    if (const Text* t = Active<Text>(object)) {
        best = std::max(best, axis == Axis::Horizontal ? t->PreferredWidth() : t->PreferredHeight());
        said = true;
    }
    return said ? best : CurrentSizeAt(object, at, axis);
}

// What a pass writes is kept as it stands where it differs by float rounding alone: a size
// that comes back through the sums of a fitted row (fixed-size icons in a row fitted to
// them) came out 28 and 27.999996 on alternate passes, each change queuing the next pass,
// so such a row was laid out again every frame for ever.
constexpr float kRoundingOnly = 1e-3f;
Vector2 Settled(const Vector2& now, const Vector2& value) {
    return std::abs(value.x - now.x) < kRoundingOnly && std::abs(value.y - now.y) < kRoundingOnly ? now : value;
}

// SetSizeWithCurrentAnchors, told where the parent is.
void SetSizeAt(RectTransform& rt, Axis axis, float size, const Placement& parent) {
    const int i = static_cast<int>(axis);
    const float anchored = parent.rect.Size()[i] * (rt.AnchorMax()[i] - rt.AnchorMin()[i]);
    Vector2 value = rt.SizeDelta();
    value[i] = size - anchored;
    rt.SetSizeDelta(Settled(rt.SizeDelta(), value));
}

// ForceRebuildLayout, told where the object's parent is.
void RebuildAt(SceneObject& root, const Placement& parent) {
    if (!root.ActiveInHierarchy() || root.DestroyRequested()) return;
    if (const ContentSizeFitter* fitter = Active<ContentSizeFitter>(root)) {
        for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            const bool fit = (axis == Axis::Horizontal ? fitter->HorizontalFit() : fitter->VerticalFit()) ==
                             FitMode::PreferredSize;
            if (!fit) continue;
            RectTransform& rt = RectOf(root);
            const float size = PreferredSizeAt(root, axis, ChildPlacement(root, parent));
            if (root.transform().Parent()) SetSizeAt(rt, axis, size, parent);
            else rt.SetSizeWithCurrentAnchors(axis, size);
        }
    }
    if (root.GetComponent<LayoutGroup>())
        for (LayoutGroup* g : root.GetComponents<LayoutGroup>()) {
            if (!g->IsActiveAndEnabled()) continue;
            RectOf(root);  // a group's object gets a rectangle before it is placed
            g->Rebuild(ChildPlacement(root, parent));
        }
    const Placement here = ChildPlacement(root, parent);
    // By index: a layout pass never adds or removes children, and copying the list for
    // every object of the tree was most of the allocations of a frame.
    const std::vector<Transform*>& children = root.transform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) RebuildAt(children[i]->sceneObject(), here);
}

// An unset (negative) share counts as 0, so it cannot lower the sum that Rebuild divides by.
float Flexible(const SceneObject& object, Axis axis) {
    const LayoutElement* e = Active<LayoutElement>(object);
    const float f = e ? (axis == Axis::Horizontal ? e->FlexibleWidth() : e->FlexibleHeight()) : -1.0f;
    return std::max(f, 0.0f);
}

// Puts the child at (left, top) from its parent's upper-left corner, keeping its pivot.
void PlaceChild(SceneObject& child, float left, float top, Vector2 size) {
    RectTransform& rt = RectOf(child);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetSizeDelta(Settled(rt.SizeDelta(), size));
    const Vector2 pivot = rt.Pivot();
    rt.SetAnchoredPosition(
        Settled(rt.AnchoredPosition(), {left + size.x * pivot.x, -(top + size.y * (1 - pivot.y))}));
}

}  // namespace

// Without a UiSystem in the scene nothing is queued.
void MarkLayoutDirty(const Component& component, LayoutChange change) {
    if (!component.Attached()) return;
    SceneObject& object = component.sceneObject();
    if (UiSystem* ui = object.scene().FindService<UiSystem>()) ui->MarkDirty(object, change);
}

float PreferredSize(const SceneObject& object, Axis axis) {
    return PreferredSizeAt(object, axis, RectTransform::PlacementOf(object));
}

float LayoutGroup::PreferredSize(Axis axis) const { return PreferredSize(axis, RectTransform::PlacementOf(sceneObject())); }

float LayoutGroup::PreferredSize(Axis axis, const Placement& here) const {
    const int i = static_cast<int>(axis);
    const LayoutChildren children(sceneObject());
    float total = axis == Axis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
    float content = 0;
    for (const SceneObject* child : children) {
        const float size = controlSize[i] ? PreferredSizeAt(*child, axis, ChildPlacement(*child, here))
                                          : CurrentSize(*child, here, axis);
        content = axis == MainAxis() ? content + size : std::max(content, size);
    }
    if (axis == MainAxis() && children.size() > 1) content += spacing * static_cast<float>(children.size() - 1);
    return total + content;
}

void LayoutGroup::Rebuild() {
    RectOf(sceneObject());
    Rebuild(RectTransform::PlacementOf(sceneObject()));
}

void LayoutGroup::Rebuild(const Placement& here) {
    const Axis main = MainAxis();
    const Axis cross = main == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
    const int m = static_cast<int>(main), c = static_cast<int>(cross);
    const Vector2 size = here.rect.Size();
    const Vector2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    const Vector2 align = AlignmentFraction(childAlignment);
    const LayoutChildren children(sceneObject());
    if (children.empty()) return;

    // Kept between passes like the children (a group never nests inside its own Rebuild).
    static std::vector<float> preferred, flexible;
    preferred.clear();
    flexible.clear();
    float total = spacing * static_cast<float>(children.size() - 1), totalFlexible = 0;
    for (const SceneObject* child : children) {
        preferred.push_back(controlSize[m] ? PreferredSizeAt(*child, main, ChildPlacement(*child, here))
                                           : CurrentSize(*child, here, main));
        float f = Flexible(*child, main);
        if (forceExpand[m]) f = std::max(f, 1.0f);
        flexible.push_back(f);
        total += preferred.back();
        totalFlexible += f;
    }
    const float surplus = inner[m] - total;
    const bool share = surplus > 0 && totalFlexible > 0;
    float along = share ? 0.0f : surplus * align[m];

    for (std::size_t k = 0; k < children.size(); ++k) {
        SceneObject& child = children[k];
        const float slot = preferred[k] + (share ? surplus * flexible[k] / totalFlexible : 0.0f);
        const float ownMain = CurrentSize(child, here, main);
        const float sizeMain = controlSize[m] ? slot : ownMain;
        const float inSlot = controlSize[m] ? 0.0f : (slot - ownMain) * align[m];

        float sizeCross;
        if (controlSize[c])
            sizeCross = forceExpand[c] || Flexible(child, cross) > 0
                            ? inner[c]
                            : std::min(PreferredSizeAt(child, cross, ChildPlacement(child, here)), inner[c]);
        else
            sizeCross = CurrentSize(child, here, cross);
        const float across = (inner[c] - sizeCross) * align[c];

        Vector2 childSize;
        childSize[m] = sizeMain;
        childSize[c] = sizeCross;
        if (main == Axis::Horizontal)
            PlaceChild(child, padding.left + along + inSlot, padding.top + across, childSize);
        else
            PlaceChild(child, padding.left + across, padding.top + along + inSlot, childSize);
        along += slot + spacing;
    }
}

void ForceRebuildLayout(SceneObject& root) {
    const Transform* parent = root.transform().Parent();
    RebuildAt(root, parent ? RectTransform::PlacementOf(parent->sceneObject()) : RectTransform::PlacementOf(root));
}

}  // namespace Engine::UI
