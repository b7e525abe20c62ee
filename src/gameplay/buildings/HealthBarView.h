#pragma once
// The health bar over the avatar, blocks and monsters: a label and a fill amount.
#include <string>

#include "engine/Component.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

class HealthBarView final : public Engine::Component {
public:
    void SetValue(float currentValue, float maxValue);

    const std::string& Text() const { return text; }
    float FillAmount() const { return fillAmount; }

private:
    std::string text;
    float fillAmount = 1;
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
