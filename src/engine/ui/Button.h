#pragma once
// A button: raises OnClick when a touch that began on it is released over it,
// while it is interactable. Its target graphic (by default the graphic on its
// own object) is tinted by state: normal, pressed, disabled.
//
//   state     | when                                         | tint
//   disabled  | not interactable, or a canvas group above    | DisabledColor
//             | switches interaction off                     |
//   pressed   | interactable and a touch is holding it       | PressedColor
//   normal    | otherwise                                    | NormalColor
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"

namespace Engine::UI {


class Button final : public Component, public PointerHandler {
public:
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // Interactable, active and enabled, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return pressCount > 0; }

    Event<>& OnClick() { return onClick; }

    const Color& NormalColor() const { return normalColor; }
    const Color& PressedColor() const { return pressedColor; }
    const Color& DisabledColor() const { return disabledColor; }
    void SetColors(const Color& normal, const Color& pressed, const Color& disabled) {
        normalColor = normal;
        pressedColor = pressed;
        disabledColor = disabled;
    }
    // The graphic that takes the tint; nullptr goes back to the graphic on this object.
    void SetTargetGraphic(Graphic* graphic) { target = Ref<Graphic>(graphic); }
    Graphic* TargetGraphic() const;

    // The tint for the current state, pushed onto the target graphic; the UI
    // calls it as it draws, so the tint follows canvas groups without events.
    void ApplyTint();

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override;

private:
    bool interactable = true;
    int pressCount = 0;
    Event<> onClick;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.85f};
    Ref<Graphic> target;
};

}  // namespace Engine::UI
