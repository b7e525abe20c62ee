/*
 * Gives each graphic's object its rectangle and keeps an image's fill in range.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

RectTransform& Graphic::Rect() const { return RectOf(sceneObject()); }

void Graphic::Awake() { RectOf(sceneObject()); }

// Clamp would let NaN through, as its comparisons all fail, so NaN becomes empty.
void Image::SetFillAmount(float value) { fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace Engine::UI
