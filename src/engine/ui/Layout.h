#pragma once
// Automatic layout. Layout groups place their active children in a row or a
// column; size fitters size an object to its content. The UI runs them once a
// frame after the updates, before it hit-tests touches and before it draws
// (UiSystem::UpdateLayout), over the parts of the tree whose content changed,
// so they follow content without anyone asking; ForceRebuildLayout does one
// subtree at once, for code that reads the result in the same update.
//
// What a pass reads: sizes and anchors of rectangles, texts, activation,
// children, the layout components' settings and the canvas size. Each of
// these reports its changes (MarkLayoutDirty); positions matter only to a
// layout group that places the object, and Transforms not at all.
//
// Preferred sizes, asked of a child along an axis: a LayoutElement's preferred
// size when it sets one; else the largest a layout group or a text on it asks
// for; else the child's current size (an element with nothing to say keeps
// what it has).
#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

struct Placement;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Padding&) const = default;
};

// What a change can affect: sizes (of the object and of what is laid out from
// it), or only where the object sits.
enum class LayoutChange { Size, Position };
// Queues the layout of what a change of the component's object can affect for
// the next pass. Components not yet on an object have nothing to lay out.
void MarkLayoutDirty(const Component& component, LayoutChange change = LayoutChange::Size);
// Sets a field that layout passes read, and queues a pass when its value changes.
template <class T>
void SetLayoutInput(const Component& owner, T& field, const T& value, LayoutChange change = LayoutChange::Size) {
    if (field == value) return;
    field = value;
    MarkLayoutDirty(owner, change);
}

class LayoutGroup : public Component {
public:
    const Padding& GetPadding() const { return padding; }
    void SetPadding(const Padding& value) { SetLayoutInput(*this, padding, value); }
    float Spacing() const { return spacing; }
    void SetSpacing(float value) { SetLayoutInput(*this, spacing, value); }
    Alignment ChildAlignment() const { return childAlignment; }
    void SetChildAlignment(Alignment value) { SetLayoutInput(*this, childAlignment, value); }
    // Whether the group sets its children's widths and heights (to their
    // preferred sizes, or to fill the space when forced to expand).
    bool ChildControlWidth() const { return controlSize[0]; }
    bool ChildControlHeight() const { return controlSize[1]; }
    void SetChildControlSize(bool width, bool height) {
        SetLayoutInput(*this, controlSize[0], width);
        SetLayoutInput(*this, controlSize[1], height);
    }
    // Whether children share the space left over (along the row or column) or
    // take the whole space (across it).
    bool ChildForceExpandWidth() const { return forceExpand[0]; }
    bool ChildForceExpandHeight() const { return forceExpand[1]; }
    void SetChildForceExpand(bool width, bool height) {
        SetLayoutInput(*this, forceExpand[0], width);
        SetLayoutInput(*this, forceExpand[1], height);
    }

    virtual Axis MainAxis() const = 0;
    // Padding, children's preferred sizes and spacing.
    float PreferredSize(Axis axis) const;
    // Places the children now.
    void Rebuild();
    // The same, told where the group's object is (RectTransform::PlacementOf), which a
    // layout pass knows already: finding it walks up to the canvas.
    float PreferredSize(Axis axis, const Placement& here) const;
    void Rebuild(const Placement& here);

    void OnEnable() override { MarkLayoutDirty(*this); }
    void OnDisable() override { MarkLayoutDirty(*this); }

private:
    Padding padding;
    float spacing = 0;
    Alignment childAlignment = Alignment::UpperLeft;
    bool controlSize[2] = {true, true};
    bool forceExpand[2] = {true, true};
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    Axis MainAxis() const override { return Axis::Horizontal; }
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    Axis MainAxis() const override { return Axis::Vertical; }
};

// Overrides what a child tells its layout group; negative values are unset.
class LayoutElement final : public Component {
public:
    bool IgnoreLayout() const { return ignoreLayout; }
    void SetIgnoreLayout(bool value) { SetLayoutInput(*this, ignoreLayout, value); }
    float PreferredWidth() const { return preferred[0]; }
    float PreferredHeight() const { return preferred[1]; }
    void SetPreferredSize(float width, float height) {
        SetLayoutInput(*this, preferred[0], width);
        SetLayoutInput(*this, preferred[1], height);
    }
    // Share of the leftover space along a group's row or column (0 takes none).
    float FlexibleWidth() const { return flexible[0]; }
    float FlexibleHeight() const { return flexible[1]; }
    void SetFlexibleSize(float width, float height) {
        SetLayoutInput(*this, flexible[0], width);
        SetLayoutInput(*this, flexible[1], height);
    }

    void OnEnable() override { MarkLayoutDirty(*this); }
    void OnDisable() override { MarkLayoutDirty(*this); }

private:
    bool ignoreLayout = false;
    float preferred[2] = {-1, -1};
    float flexible[2] = {-1, -1};
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its own object to its preferred size (a scroll view's content that
// grows with its rows, a label's background that grows with the label).
class ContentSizeFitter final : public Component {
public:
    FitMode HorizontalFit() const { return fit[0]; }
    FitMode VerticalFit() const { return fit[1]; }
    void SetFit(FitMode horizontal, FitMode vertical) {
        if (fit[0] == horizontal && fit[1] == vertical) return;
        fit[0] = horizontal, fit[1] = vertical;
        MarkLayoutDirty(*this);
    }

    void OnEnable() override { MarkLayoutDirty(*this); }
    void OnDisable() override { MarkLayoutDirty(*this); }

private:
    FitMode fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// The object's preferred size along the axis, as its layout group would see it.
float PreferredSize(const SceneObject& object, Axis axis);
// Runs the size fitters and layout groups of the subtree, parents first.
void ForceRebuildLayout(SceneObject& root);

}  // namespace Engine::UI
