/*
 * The behaviour behind the shared widgets: some push values into the texts and images they refer
 * to, others drive their own transform. In the press animations Down counts a shared elapsed time
 * up and Up counts it down, so a new press can take over from an unfinished release. The
 * StartAnimation and EndAnimation hooks let the idle bounce step aside during a press and return
 * after it, since both write the same local scale. Awake has to run first, because it stores the
 * scale that the press curve multiplies.
 */
#include "widgets/Widgets.h"

#include <string>

#include "engine/graphics/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "widgets/TextFormat.h"
#include "utils/SceneExtensions.h"

namespace Tessaloom::Gorvex::UI::Components {

StarsView::StarsView(std::vector<Common::SpriteSwitcher*> list) {
    for (Common::SpriteSwitcher* star : list) stars.emplace_back(star);
}

void StarsView::SetActiveStars(int n) {
    const int count = static_cast<int>(stars.size());
    // Below a full row the last star is not touched: content decides how it looks. A full row
    // (a building at its highest level) lights it too, or the highest level showed one star short.
    for (int i = 0; i < count - 1; ++i) stars[i]->SetIsSpriteEnabled(i < n);
    if (count > 0 && n >= count) stars[count - 1]->SetIsSpriteEnabled(true);
}

void ProgressBarView::Setup(int currentValue, int max) {
    maxValue = max;
    text->SetText(Common::FormatText(stringFormat, {std::to_string(currentValue), std::to_string(max)}));
    // The division is done in floats: 3 of 4 fills 0.75, where integers would give 0.
    maskingImage->SetFillAmount(static_cast<float>(currentValue) / static_cast<float>(max));
}

}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Components::Buttons {

void OverlaidButton::Awake() {
    // Clicks are passed on through the view's subscription list, so listeners of Clicked hear
    // nothing while this view is disabled.
    AddOnEnableSubscription(*button, [this] { clicked.Invoke(); });
}

void OverlaidButton::SetInteractable(bool value) {
    button->SetInteractable(value);
    if (overlay) overlay->SetActive(!value);
}

void ButtonClickAnimation::Awake() { originalLocalScale = transform().LocalScale(); }

void ButtonClickAnimation::Run(Engine::Routine routine) {
    // One routine at a time may write the scale and the elapsed time, so the running one is
    // stopped before its successor starts.
    currentCoroutine.Stop();
    currentCoroutine = StartRoutine(std::move(routine));
}

void ButtonClickAnimation::AnimationDown() {
    isAnimatingDown = true;
    // A new press cancels a release still waiting from the previous one.
    isAnimationUpWait = false;
    if (button && button->Interactable()) Run(Down());
}

void ButtonClickAnimation::AnimationUp() {
    if (!isAnimatingDown) Run(Up());
    else isAnimationUpWait = true;
}

Engine::Routine ButtonClickAnimation::Down() {
    StartAnimation();
    const float total = animationCurve.Keys().empty() ? 0 : animationCurve.Keys().back().time;
    // The elapsed time is not reset here. If a release has run back to 0.1 s of a 0.2 s curve, a
    // new press goes on from 0.1 instead of jumping to the start.
    while (elapsedAnimation < total) {
        transform().SetLocalScale(originalLocalScale * animationCurve.Evaluate(elapsedAnimation));
        elapsedAnimation += scene().GetTime().DeltaTime();
        co_await Engine::WaitForNextFrame();
    }
    if (!animationCurve.Keys().empty()) transform().SetLocalScale(originalLocalScale * animationCurve.Keys().back().value);
    // Cleared before the waiting release is looked at, so from here on AnimationUp starts the
    // release itself.
    isAnimatingDown = false;
    if (isAnimationUpWait) {
        // The up routine replaces this one: run it from here rather than through Run,
        // which would stop the routine that is calling.
        co_await Up();
    }
}

Engine::Routine ButtonClickAnimation::Up() {
    // Starts from the time Down reached and walks it back to zero, so the same curve plays in
    // reverse.
    while (elapsedAnimation > 0) {
        transform().SetLocalScale(originalLocalScale * animationCurve.Evaluate(elapsedAnimation));
        elapsedAnimation -= scene().GetTime().DeltaTime();
        co_await Engine::WaitForNextFrame();
    }
    if (!animationCurve.Keys().empty()) transform().SetLocalScale(originalLocalScale * animationCurve.Keys().front().value);
    EndAnimation();
}

void ButtonClickAnimation::OnDisable() {
    // Disabling can cut a press short, so the stored scale is put back directly instead of waiting
    // for Up.
    transform().SetLocalScale(originalLocalScale);
    isAnimationUpWait = false;
    EndAnimation();
}

void BounceButtonClickAnimation::OnEnable() { StartBounce(); }

void BounceButtonClickAnimation::StartBounce() {
    currentCoroutineBounce.Stop();
    currentCoroutineBounce = StartRoutine(BounceLoop());
}

void BounceButtonClickAnimation::EndAnimation() {
    // Reached both after a finished release and from the base's OnDisable, hence the test: the
    // bounce restarts only on an active, enabled button and is stopped otherwise.
    if (IsActiveAndEnabled() && sceneObject().ActiveInHierarchy()) StartBounce();
    else currentCoroutineBounce.Stop();
}

Engine::Routine BounceButtonClickAnimation::BounceLoop() {
    while (true) {
        // The wait comes first, so a button that was just shown or released rests for a full
        // period before it bounces.
        co_await Engine::WaitForSeconds(bouncePeriod);
        co_await Utils::Extensions::SceneExtensions::Bounce(transform(), bounceCurve);
    }
}

void ClickAnimation::OnEnable() {
    ButtonClickAnimation::OnEnable();
    if (!eventTrigger) return;
    // The trigger's events feed the same press logic as the base. This class overrides the base's
    // own pointer handlers with empty ones, so a press on its object is not counted twice.
    pointerDown = eventTrigger->PointerDown().Subscribe([this](const Engine::UI::PointerEvent&) { AnimationDown(); });
    pointerUp = eventTrigger->PointerUp().Subscribe([this](const Engine::UI::PointerEvent&) { AnimationUp(); });
}

void ClickAnimation::OnDisable() {
    // Leaves the scale as it is, unlike the base.
    pointerDown.Reset();
    pointerUp.Reset();
}

}  // namespace Tessaloom::Gorvex::UI::Components::Buttons

namespace Tessaloom::Gorvex {

void UiPositionFixer::Reset() {
    const Engine::Vector2 p = Engine::UI::RectOf(sceneObject()).AnchoredPosition();
    requiredPosition = {p.x, p.y, 0};
}

// Only x and y are applied; the stored z is always zero.
void UiPositionFixer::Start() {
    Engine::UI::RectOf(sceneObject()).SetAnchoredPosition({requiredPosition.x, requiredPosition.y});
}

}  // namespace Tessaloom::Gorvex

namespace Tessaloom::Core {

void Billboard::OnEnable() {
    // A camera that was given or found earlier is kept; the scene is searched only when there is
    // none.
    if (referenceCamera) return;
    if (auto* camera = scene().FindComponent<Engine::Camera>()) referenceCamera = &camera->sceneObject();
}

void Billboard::LateUpdate() {
    if (!referenceCamera) return;
    const Engine::Quaternion r = referenceCamera->transform().Rotation();
    // Only the camera's rotation is used, not its position, so billboards sharing a camera stay
    // parallel to each other. With an unrotated camera the target lies one unit along minus
    // forward, or plus forward when reversed.
    const Engine::Vector3 face = r * (reverseFace ? Engine::kForward : -Engine::kForward);
    // Taking the camera's up makes the element roll with the camera.
    const Engine::Vector3 up = r * Engine::kUp;
    transform().LookAt(transform().Position() + face, up);
}

}  // namespace Tessaloom::Core
