#pragma once
// The popups' animation: an animator controller driven by "IsOpen" and a look that scales
// and fades the popup's panel by the state being played.
//
//   Show --(clip ends)--> Opened --(IsOpen false)--> Hide --(clip ends)--> Show ...
//   Show --(IsOpen false)--> Hide
// Entering Show raises "OnStartShowAnimationEvent", so a closed popup is removed once its
// closing animation has come back round. Opened lasts as long as Hide: the length of the
// state current when a popup closes is how long its closing animation takes.
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {
class CanvasGroup;
}

namespace Tessaloom::Gorvex::UI::Common {

std::shared_ptr<const Engine::AnimatorController> PopupAnimatorController(float openSeconds, float closeSeconds);

class PopupLook final : public Engine::Component {
public:
    // `panel` scales from `hiddenScale` to 1; the group fades the whole popup.
    PopupLook(Engine::Transform& panel, Engine::UI::CanvasGroup& group, float hiddenScale = 0.8f)
        : panel(&panel.sceneObject()), group(&group), hiddenScale(hiddenScale) {}

    void Awake() override;
    void LateUpdate() override;

    // Where the panel stands once fully shown, in screen pixels, also while it is still
    // growing in: what keeps clear of it need not follow its opening animation.
    Engine::UI::Rect ShownScreenRect() const;

private:
    // Below 1 when the panel would not fit the screen at full size (an upright phone, a big
    // building popup): the panel shrinks to fit instead of hanging off the screen.
    float FitScale() const;

    Engine::Ref<Engine::SceneObject> panel;
    Engine::Ref<Engine::UI::CanvasGroup> group;
    Engine::Ref<Engine::Animator> animator;
    float hiddenScale;
};

}  // namespace Tessaloom::Gorvex::UI::Common
