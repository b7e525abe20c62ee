#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {
namespace {

template <class T>
const T* Active(const SceneObject& object) {
    for (const T* c : object.GetComponents<T>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<SceneObject*> LayoutChildren(const SceneObject& parent) {
    std::vector<SceneObject*> children;
    for (Transform* t : parent.transform().Children()) {
        SceneObject& child = t->sceneObject();
        if (!child.ActiveInHierarchy() || child.DestroyRequested()) continue;
        if (const LayoutElement* e = Active<LayoutElement>(child); e && e->IgnoreLayout()) continue;
        children.push_back(&child);
    }
    return children;
}

float CurrentSize(const SceneObject& object, Axis axis) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    return rt ? rt->Size()[static_cast<int>(axis)] : 0.0f;
}

// The same for a child, from where its parent is: a group asks this of every child
// several times, and placing the parent anew each time walks up to the canvas.
float CurrentSize(const SceneObject& child, const Placement& parent, Axis axis) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return 0.0f;
    // A canvas of its own (outside any other) is as big as the screen wherever it hangs.
    if (const Canvas* canvas = child.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return rt->Size()[static_cast<int>(axis)];
    return RectTransform::Place(child, parent).rect.Size()[static_cast<int>(axis)];
}

float Flexible(const SceneObject& object, Axis axis) {
    const LayoutElement* e = Active<LayoutElement>(object);
    const float f = e ? (axis == Axis::Horizontal ? e->FlexibleWidth() : e->FlexibleHeight()) : -1.0f;
    return std::max(f, 0.0f);
}

// Puts the child at (left, top) from its parent's upper-left corner, keeping its pivot.
void PlaceChild(SceneObject& child, float left, float top, Vector2 size) {
    RectTransform& rt = RectOf(child);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetSizeDelta(size);
    const Vector2 pivot = rt.Pivot();
    rt.SetAnchoredPosition({left + size.x * pivot.x, -(top + size.y * (1 - pivot.y))});
}

}  // namespace

void MarkLayoutDirty(const Component& component, LayoutChange change) {
    if (!component.Attached()) return;
    SceneObject& object = component.sceneObject();
    if (UiSystem* ui = object.scene().FindService<UiSystem>()) ui->MarkDirty(object, change);
}

float PreferredSize(const SceneObject& object, Axis axis) {
    if (const LayoutElement* e = Active<LayoutElement>(object)) {
        const float p = axis == Axis::Horizontal ? e->PreferredWidth() : e->PreferredHeight();
        if (p >= 0) return p;
    }
    bool said = false;
    float best = 0;
    for (const LayoutGroup* g : object.GetComponents<LayoutGroup>()) {
        if (!g->IsActiveAndEnabled()) continue;
        best = std::max(best, g->PreferredSize(axis));
        said = true;
    }
    if (const Text* t = Active<Text>(object)) {
        best = std::max(best, axis == Axis::Horizontal ? t->PreferredWidth() : t->PreferredHeight());
        said = true;
    }
    return said ? best : CurrentSize(object, axis);
}

float LayoutGroup::PreferredSize(Axis axis) const {
    const int i = static_cast<int>(axis);
    const auto children = LayoutChildren(sceneObject());
    float total = axis == Axis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
    float content = 0;
    const Placement here = controlSize[i] ? Placement{} : RectTransform::PlacementOf(sceneObject());
    for (const SceneObject* child : children) {
        const float size = controlSize[i] ? UI::PreferredSize(*child, axis) : CurrentSize(*child, here, axis);
        content = axis == MainAxis() ? content + size : std::max(content, size);
    }
    if (axis == MainAxis() && children.size() > 1) content += spacing * static_cast<float>(children.size() - 1);
    return total + content;
}

void LayoutGroup::Rebuild() {
    const Axis main = MainAxis();
    const Axis cross = main == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
    const int m = static_cast<int>(main), c = static_cast<int>(cross);
    RectOf(sceneObject());
    const Placement here = RectTransform::PlacementOf(sceneObject());
    const Vector2 size = here.rect.Size();
    const Vector2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    const Vector2 align = AlignmentFraction(childAlignment);
    const auto children = LayoutChildren(sceneObject());
    if (children.empty()) return;

    std::vector<float> preferred, flexible;
    float total = spacing * static_cast<float>(children.size() - 1), totalFlexible = 0;
    for (const SceneObject* child : children) {
        preferred.push_back(controlSize[m] ? UI::PreferredSize(*child, main) : CurrentSize(*child, here, main));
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
        SceneObject& child = *children[k];
        const float slot = preferred[k] + (share ? surplus * flexible[k] / totalFlexible : 0.0f);
        const float ownMain = CurrentSize(child, here, main);
        const float sizeMain = controlSize[m] ? slot : ownMain;
        const float inSlot = controlSize[m] ? 0.0f : (slot - ownMain) * align[m];

        float sizeCross;
        if (controlSize[c])
            sizeCross = forceExpand[c] || Flexible(child, cross) > 0
                            ? inner[c]
                            : std::min(UI::PreferredSize(child, cross), inner[c]);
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
    if (!root.ActiveInHierarchy() || root.DestroyRequested()) return;
    if (const ContentSizeFitter* fitter = Active<ContentSizeFitter>(root)) {
        for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            const bool fit = (axis == Axis::Horizontal ? fitter->HorizontalFit() : fitter->VerticalFit()) ==
                             FitMode::PreferredSize;
            if (fit) RectOf(root).SetSizeWithCurrentAnchors(axis, PreferredSize(root, axis));
        }
    }
    for (LayoutGroup* g : root.GetComponents<LayoutGroup>())
        if (g->IsActiveAndEnabled()) g->Rebuild();
    // A copy: a layout pass never adds children, but a guard costs nothing.
    const std::vector<Transform*> children = root.transform().Children();
    for (Transform* child : children) ForceRebuildLayout(child->sceneObject());
}

}  // namespace Engine::UI
