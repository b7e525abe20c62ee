#pragma once
// The scene's UI: the enabled canvases, their layout pass, what they show
// (the draw list) and which graphic is on top at a point (the raycast).
//
// Order, for drawing and for touches alike: canvases by sorting order, then
// the order they were enabled; inside a canvas, depth first, a parent before
// its children and earlier siblings before later ones. A touch goes to the
// last graphic of that order under it, among raycast targets: enabled graphics
// with raycastTarget set, on active objects, not under a canvas group that
// lets touches through, inside every RectMask above them.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

class Canvas;
class Graphic;

class UiSystem final : public SceneService {
public:
    explicit UiSystem(Scene& scene) : scene(scene) {}

    // Canvases call these as they are enabled and disabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    std::uint64_t NextEnableOrder() { return ++enableCounter; }
    // Root canvases in drawing order.
    std::vector<Canvas*> Canvases() const;

    // Runs the size fitters and layout groups where something changed since the
    // last pass (MarkLayoutDirty). The frame does it after the updates (so
    // headless runs see laid-out views too), and again before drawing and before
    // a touch is hit-tested.
    //
    // A change queues the smallest subtree whose pass covers it: the object's own,
    // grown up through every parent with a layout group (those read their
    // children's sizes). A pass that changes something queues itself again, so
    // layouts that settle over several passes keep settling, one pass a call, and
    // a settled tree costs nothing.
    void UpdateLayout();
    void AfterMovement() override { UpdateLayout(); }
    void HierarchyChanged(SceneObject& object, HierarchyChange change) override;
    // The object's layout inputs changed (see Layout.h).
    void MarkDirty(SceneObject& object, LayoutChange change);
    // Subtrees the passes have laid out so far: a settled UI adds none.
    std::uint64_t SubtreesLaidOut() const { return subtreesLaidOut; }
    // Lays the UI out and lists what it shows on the current screen.
    const DrawList& BuildDrawList();
    const DrawList& LastDrawList() const { return drawList; }
    // The top raycast target at the screen point, or nullptr.
    Graphic* Raycast(Vector2 screenPosition);

    // Each graphic of the UI in drawing order with where it is drawn.
    struct Visit {
        Graphic* graphic;
        Rect screenRect;
        Rect screenClip;
        float alpha;          // canvas groups
        bool blocksRaycasts;  // canvas groups
        float pixelScale;
    };
    void ForEachGraphic(const std::function<void(const Visit&)>& visit);

private:
    struct CanvasEntry {
        Canvas* canvas;
        Vector2 laidOutSize;  // the size its tree was last laid out for
        Rect laidOutSafeRect;  // and the safe part of it
    };

    Scene& scene;
    std::vector<CanvasEntry> canvases;
    std::vector<Ref<SceneObject>> dirty;
    std::uint64_t subtreesLaidOut = 0;
    std::uint64_t enableCounter = 0;
    DrawList drawList;
};

}  // namespace Engine::UI
