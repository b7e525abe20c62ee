#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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
    for (const SceneObject* child : children) {
        const float size = controlSize[i] ? UI::PreferredSize(*child, axis) : CurrentSize(*child, axis);
        content = axis == MainAxis() ? content + size : std::max(content, size);
    }
    if (axis == MainAxis() && children.size() > 1) content += spacing * static_cast<float>(children.size() - 1);
    return total + content;
}

void LayoutGroup::Rebuild() {
    const Axis main = MainAxis();
    const Axis cross = main == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
    const int m = static_cast<int>(main), c = static_cast<int>(cross);
    const Vector2 size = RectOf(sceneObject()).Size();
    const Vector2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    const Vector2 align = AlignmentFraction(childAlignment);
    const auto children = LayoutChildren(sceneObject());
    if (children.empty()) return;

    std::vector<float> preferred, flexible;
    float total = spacing * static_cast<float>(children.size() - 1), totalFlexible = 0;
    for (const SceneObject* child : children) {
        preferred.push_back(controlSize[m] ? UI::PreferredSize(*child, main) : CurrentSize(*child, main));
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
        const float ownMain = CurrentSize(child, main);
        const float sizeMain = controlSize[m] ? slot : ownMain;
        const float inSlot = controlSize[m] ? 0.0f : (slot - ownMain) * align[m];

        float sizeCross;
        if (controlSize[c])
            sizeCross = forceExpand[c] || Flexible(child, cross) > 0
                            ? inner[c]
                            : std::min(UI::PreferredSize(child, cross), inner[c]);
        else
            sizeCross = CurrentSize(child, cross);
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
