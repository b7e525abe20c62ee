#include "ui/common/PopupAnimation.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/common/BasePopup.h"

namespace Tessaloom::Gorvex::UI::Common {

std::shared_ptr<const Engine::AnimatorController> PopupAnimatorController(float openSeconds, float closeSeconds) {
    return Engine::AnimatorControllerBuilder("Popup")
        .Bool("IsOpen")
        .State("Show", openSeconds)
        .FireEvent(0, BasePopup::kStartShowAnimationEvent)
        .State("Opened", closeSeconds)
        .Loop()
        .State("Hide", closeSeconds)
        .Transition("Show", "Hide").WhenNot("IsOpen")
        .Transition("Show", "Opened").ExitTime(1)
        .Transition("Opened", "Hide").WhenNot("IsOpen")
        .Transition("Hide", "Show").ExitTime(1)
        .Build();
}

void PopupLook::Awake() { animator = sceneObject().GetComponent<Engine::Animator>(); }

float PopupLook::FitScale() const {
    // The popup's root covers the screen; the panel, with the close button on its corner and a
    // margin round it, must fit inside it.
    constexpr float kMargin = 44;  // canvas units on each side: the close button's overhang and a gap
    const auto* root = sceneObject().GetComponent<Engine::UI::RectTransform>();
    const auto* rect = panel->GetComponent<Engine::UI::RectTransform>();
    if (!root || !rect) return 1;
    const Engine::Vector2 room = root->Size(), size = rect->Size() + Engine::Vector2(2 * kMargin);
    if (size.x <= 0 || size.y <= 0) return 1;
    return std::min({1.0f, room.x / size.x, room.y / size.y});
}

Engine::UI::Rect PopupLook::ShownScreenRect() const {
    const auto* rect = panel ? panel->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!rect) return {};
    const Engine::UI::Rect now = rect->ScreenRect();
    const float current = panel->transform().LocalScale().x;
    if (!(current > 0)) return now;
    // The panel scales about its pivot.
    const float k = FitScale() / current;
    const Engine::Vector2 pivot = now.Min() + now.Size() * rect->Pivot();
    return {pivot.x - now.width * rect->Pivot().x * k, pivot.y - now.height * rect->Pivot().y * k, now.width * k,
            now.height * k};
}

void PopupLook::LateUpdate() {
    if (!animator || !panel || !group) return;
    const Engine::AnimatorStateInfo state = animator->GetCurrentStateInfo();
    float shown = 1;  // 0 hidden, 1 fully shown
    const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
    if (animator->IsInState("Show")) shown = t;
    else if (animator->IsInState("Hide")) shown = 1 - t;
    // Ease out: quick to appear, settling at the end.
    const float eased = 1 - (1 - shown) * (1 - shown);
    const float scale = (hiddenScale + (1 - hiddenScale) * eased) * FitScale();
    panel->transform().SetLocalScale({scale, scale, 1});
    group->SetAlpha(eased);
}

}  // namespace Tessaloom::Gorvex::UI::Common
