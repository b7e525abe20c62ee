#pragma once
// Reusable widgets: a row of stars, a progress bar with a text, a button with a disabled
// overlay and a label, the press animations, a panel pinned to its authored position and a
// billboard facing the camera.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Curve.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Text.h"
#include "widgets/BaseView.h"
#include "widgets/FormatViews.h"

namespace Tessaloom::Gorvex::UI::Components {

class StarsView final : public Engine::Component {
public:
    explicit StarsView(std::vector<Common::SpriteSwitcher*> stars);
    void Setup(int activeStars) { SetActiveStars(activeStars); }
    // Stars below n on, the rest off, except the last star, which is left as it is.
    void SetActiveStars(int n);

private:
    std::vector<Engine::Ref<Common::SpriteSwitcher>> stars;
};

class ProgressBarView final : public Engine::Component {
public:
    ProgressBarView(Engine::UI::Text& text, Engine::UI::Image& maskingImage, std::string stringFormat = "{0}/{1}")
        : text(&text), maskingImage(&maskingImage), stringFormat(std::move(stringFormat)) {}
    void Setup(int currentValue, int maxValue);
    int MaxValue() const { return maxValue; }

private:
    Engine::Ref<Engine::UI::Text> text;
    Engine::Ref<Engine::UI::Image> maskingImage;
    std::string stringFormat;
    int maxValue = 0;
};

}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Components::Buttons {

class OverlaidButton final : public Common::BaseView {
public:
    OverlaidButton(Engine::UI::Button& button, Engine::UI::Text* label, Engine::SceneObject* overlay)
        : button(&button), label(label), overlay(overlay) {}
    void Awake() override;

    Engine::Event<>& Clicked() { return clicked; }
    bool Interactable() const { return button->Interactable(); }
    void SetInteractable(bool value);
    std::string Text() const { return label ? label->GetText() : std::string(); }
    void SetText(std::string value) {
        if (label) label->SetText(std::move(value));
    }

private:
    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::UI::Text> label;
    Engine::Ref<Engine::SceneObject> overlay;
    Engine::Event<> clicked;
};

// The press animation: the object shrinks along the curve while held and grows back,
// playing the curve backwards, when released. A release during the shrinking waits for it.
class ButtonClickAnimation : public Engine::Component, public Engine::UI::PointerHandler {
public:
    ButtonClickAnimation(Engine::AnimationCurve animationCurve, Engine::UI::Button* button)
        : animationCurve(std::move(animationCurve)), button(button) {}

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const Engine::UI::PointerEvent&) override { AnimationDown(); }
    void OnPointerUp(const Engine::UI::PointerEvent&) override { AnimationUp(); }

    void AnimationDown();
    void AnimationUp();
    bool IsAnimatingDown() const { return isAnimatingDown; }

protected:
    virtual void StartAnimation() {}
    virtual void EndAnimation() {}

private:
    Engine::Routine Down();
    Engine::Routine Up();
    void Run(Engine::Routine routine);

    Engine::AnimationCurve animationCurve;
    Engine::Ref<Engine::UI::Button> button;
    Engine::Vector3 originalLocalScale{1, 1, 1};
    float elapsedAnimation = 0;
    Engine::RoutineHandle currentCoroutine;
    bool isAnimatingDown = false;
    bool isAnimationUpWait = false;
};

// Bounces an idle button now and then to draw the eye; a press stops it until released.
class BounceButtonClickAnimation final : public ButtonClickAnimation {
public:
    BounceButtonClickAnimation(Engine::AnimationCurve animationCurve, Engine::UI::Button* button,
                               Engine::AnimationCurve bounceCurve, float bouncePeriod)
        : ButtonClickAnimation(std::move(animationCurve), button), bounceCurve(std::move(bounceCurve)),
          bouncePeriod(bouncePeriod) {}
    void OnEnable() override;

protected:
    void StartAnimation() override { currentCoroutineBounce.Stop(); }
    void EndAnimation() override;

private:
    void StartBounce();
    Engine::Routine BounceLoop();

    Engine::AnimationCurve bounceCurve;
    float bouncePeriod;
    Engine::RoutineHandle currentCoroutineBounce;
};

// The press animation driven by a pointer trigger's events rather than by its own object's.
class ClickAnimation final : public ButtonClickAnimation {
public:
    ClickAnimation(Engine::AnimationCurve animationCurve, Engine::UI::Button* button,
                   Engine::UI::PointerTrigger& eventTrigger)
        : ButtonClickAnimation(std::move(animationCurve), button), eventTrigger(&eventTrigger) {}
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const Engine::UI::PointerEvent&) override {}
    void OnPointerUp(const Engine::UI::PointerEvent&) override {}

private:
    Engine::Ref<Engine::UI::PointerTrigger> eventTrigger;
    Engine::Subscription pointerDown, pointerUp;
};

}  // namespace Tessaloom::Gorvex::UI::Components::Buttons

namespace Tessaloom::Gorvex {

// Puts a panel back at its authored anchored position when the scene starts.
class UiPositionFixer final : public Engine::Component {
public:
    // Stores the current anchored position, as the editor does when the component is added.
    void Reset();
    void Start() override;
    const Engine::Vector3& RequiredPosition() const { return requiredPosition; }

private:
    Engine::Vector3 requiredPosition{0, 0, 0};
};

}  // namespace Tessaloom::Gorvex

namespace Tessaloom::Core {

// Keeps a world-space element parallel to the camera's view plane, facing it.
class Billboard final : public Engine::Component {
public:
    explicit Billboard(Engine::Transform* referenceCamera = nullptr, bool reverseFace = false)
        : referenceCamera(referenceCamera ? &referenceCamera->sceneObject() : nullptr), reverseFace(reverseFace) {}
    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::SceneObject> referenceCamera;
    bool reverseFace;
};

}  // namespace Tessaloom::Core
