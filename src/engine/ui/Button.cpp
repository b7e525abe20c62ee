/*
 * Counts the touches holding the button and raises the click. The press and release handlers only
 * change the count. ApplyTint turns it, with the interactable state, into a colour.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI {

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // Starts at the button's own object; a group that ignores its parents still has its own say
    // first.
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->sceneObject().GetComponent<CanvasGroup>();
        if (!group) continue;
        if (!group->Interactable()) return false;
        if (group->IgnoreParentGroups()) break;
    }
    return true;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = target.Get()) return g;
    return sceneObject().GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    if (!IsInteractable()) graphic->SetTint(disabledColor);
    else graphic->SetTint(IsPressed() ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEvent&) {
    if (IsInteractable()) ++pressCount;
}

void Button::OnPointerUp(const PointerEvent&) {
    // Not gated by IsInteractable, so a button switched off mid-press still lets go; the check
    // covers presses that were not counted.
    if (pressCount > 0) --pressCount;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() {
    pressCount = 0;
    ApplyTint();
}

}  // namespace Engine::UI
