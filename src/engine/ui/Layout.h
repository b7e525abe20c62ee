#pragma once
// Automatic layout. Layout groups place their active children in a row or a
// column; size fitters size an object to its content. The UI runs them all
// once a frame after the updates, before it hit-tests touches and before it
// draws (UiSystem::UpdateLayout), so they follow content without anyone
// asking; ForceRebuildLayout does one subtree at once, for code that reads
// the result in the same update.
//
// Preferred sizes, asked of a child along an axis: a LayoutElement's preferred
// size when it sets one; else the largest a layout group or a text on it asks
// for; else the child's current size (an element with nothing to say keeps
// what it has).
#include "engine/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    const Padding& GetPadding() const { return padding; }
    void SetPadding(const Padding& value) { padding = value; }
    float Spacing() const { return spacing; }
    void SetSpacing(float value) { spacing = value; }
    Alignment ChildAlignment() const { return childAlignment; }
    void SetChildAlignment(Alignment value) { childAlignment = value; }
    // Whether the group sets its children's widths and heights (to their
    // preferred sizes, or to fill the space when forced to expand).
    bool ChildControlWidth() const { return controlSize[0]; }
    bool ChildControlHeight() const { return controlSize[1]; }
    void SetChildControlSize(bool width, bool height) { controlSize[0] = width, controlSize[1] = height; }
    // Whether children share the space left over (along the row or column) or
    // take the whole space (across it).
    bool ChildForceExpandWidth() const { return forceExpand[0]; }
    bool ChildForceExpandHeight() const { return forceExpand[1]; }
    void SetChildForceExpand(bool width, bool height) { forceExpand[0] = width, forceExpand[1] = height; }

    virtual Axis MainAxis() const = 0;
    // Padding, children's preferred sizes and spacing.
    float PreferredSize(Axis axis) const;
    // Places the children now.
    void Rebuild();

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
    void SetIgnoreLayout(bool value) { ignoreLayout = value; }
    float PreferredWidth() const { return preferred[0]; }
    float PreferredHeight() const { return preferred[1]; }
    void SetPreferredSize(float width, float height) { preferred[0] = width, preferred[1] = height; }
    // Share of the leftover space along a group's row or column (0 takes none).
    float FlexibleWidth() const { return flexible[0]; }
    float FlexibleHeight() const { return flexible[1]; }
    void SetFlexibleSize(float width, float height) { flexible[0] = width, flexible[1] = height; }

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
    void SetFit(FitMode horizontal, FitMode vertical) { fit[0] = horizontal, fit[1] = vertical; }

private:
    FitMode fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// The object's preferred size along the axis, as its layout group would see it.
float PreferredSize(const SceneObject& object, Axis axis);
// Runs the size fitters and layout groups of the subtree, parents first.
void ForceRebuildLayout(SceneObject& root);

}  // namespace Engine::UI
