#pragma once
// The root of a UI tree. Its rectangle is the whole screen measured in canvas
// units; a canvas scaled with the screen keeps a layout authored for the
// reference resolution the same on every screen (phones differ a lot).
// Canvases are drawn in sorting order, lowest first; equal orders in the order
// they were enabled. A canvas under another canvas is part of that one's tree.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine {
class Scene;
}

namespace Engine::UI {

enum class ScaleMode {
    ConstantPixelSize,    // one canvas unit is ScaleFactor pixels
    ScaleWithScreenSize,  // the reference resolution maps onto the screen
};

class Canvas final : public Component {
public:
    ScaleMode GetScaleMode() const { return scaleMode; }
    void SetScaleMode(ScaleMode value) { scaleMode = value; }
    const Vector2& ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 value) { referenceResolution = value; }
    // 0 matches the width, 1 the height, in between a blend of the two (in log space).
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value) { matchWidthOrHeight = value; }
    // Matches the reference's shorter side to the screen's shorter side instead,
    // whichever way the screen is turned: a layout authored in landscape keeps its
    // proportions on a phone held upright, and wide screens get more room at the sides.
    bool MatchShorterSide() const { return matchShorterSide; }
    void SetMatchShorterSide(bool value) { matchShorterSide = value; }
    // The least physical size of a canvas unit, in dp (1/160 inch): on a small dense
    // screen the layout grows past the fitted size so touch targets stay finger-sized.
    // 0 switches the floor off.
    float MinimumUnitDp() const { return minimumUnitDp; }
    void SetMinimumUnitDp(float value) { minimumUnitDp = value; }
    // Constant pixel size only.
    void SetConstantScaleFactor(float value) { constantScaleFactor = value; }
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

    // Pixels per canvas unit on the current screen.
    float ScaleFactor() const;
    // The screen in canvas units.
    Vector2 Size() const;
    // Where a root canvas lays its children out, in canvas units: the screen less the input's
    // safe-area insets (all of it where there are none).
    Rect SafeRect() const;
    bool IsRootCanvas() const;
    std::uint64_t EnableOrder() const { return enableOrder; }

    // The outermost canvas on or above the object.
    static Canvas* RootOf(const SceneObject& object);
    // The screen in pixels, from the scene's input.
    static Vector2 ScreenSize(Scene& scene);
    // Pixels per canvas unit for a scaled canvas on a screen of that size and density.
    float ScaleFactorFor(Vector2 screen, float dpi) const;
    // Runs every layout group and size fitter now, as a frame would before
    // drawing; code that reads sizes right after changing content calls it.
    static void ForceUpdateCanvases(Scene& scene);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    bool matchShorterSide = false;
    float minimumUnitDp = 0;
    float constantScaleFactor = 1;
    int sortingOrder = 0;
    std::uint64_t enableOrder = 0;
};

// Fades and switches off input for a whole subtree: alpha multiplies down the
// tree; interactable false makes every button below non-interactable;
// blocksRaycasts false lets touches pass through every graphic below.
class CanvasGroup final : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    // Groups above this one do not apply below it.
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups = value; }

private:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the children of its object to its rectangle, for drawing and for touches.
class RectMask final : public Component {};

}  // namespace Engine::UI
