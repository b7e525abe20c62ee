#pragma once
// Two small icons: the booster icon that fills while its booster runs, and the daily gift's
// icon in the shop, whose marker shows (and which bounces now and then) while a gift waits.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/tween/Curve.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "widgets/BaseView.h"

namespace Tessaloom::Gorvex::Model {
class GiftRewardedDTO;
}

namespace Tessaloom::Gorvex::UI::Components {

// On the icon's own object: it shows itself for the booster's time and hides at the end.
// The time counts while the interface is hidden too.
class BonusIconView final : public Engine::Component {
public:
    BonusIconView(Engine::UI::Image& iconFill, Engine::UI::Image& iconEmpty) : iconFill(&iconFill), iconEmpty(&iconEmpty) {}

    // Seconds of game time; a new booster restarts the icon.
    void Setup(std::int32_t timeoutActive);

    void Update() override;

private:
    void ShowElapsed();

    Engine::Ref<Engine::UI::Image> iconFill, iconEmpty;
    double startTime = 0;
    std::int32_t timeout = 0;
};

class DailyGiftRewardedIconView final : public Common::BaseView {
public:
    DailyGiftRewardedIconView(Engine::SceneObject& triggerIconRoot, Engine::Transform& giftIconTransform,
                              Engine::AnimationCurve bounceCurve, float bouncePeriod);

    // The gift record must outlive the view (it is the player's).
    void Setup(const Model::GiftRewardedDTO& giftRewardedData);

    bool IsShowTrigger() const { return isShowTrigger; }
    void SetIsShowTrigger(bool value);

private:
    Engine::Routine Watch();

    Engine::Ref<Engine::SceneObject> triggerIconRoot;
    Engine::Ref<Engine::SceneObject> giftIconTransform;
    Engine::AnimationCurve bounceCurve;
    float bouncePeriod;
    const Model::GiftRewardedDTO* giftRewardedData = nullptr;
    double nextTimeToBounce = 0;
    bool isShowTrigger = false;
    Engine::RoutineHandle watchRoutine;
};

}  // namespace Tessaloom::Gorvex::UI::Components
