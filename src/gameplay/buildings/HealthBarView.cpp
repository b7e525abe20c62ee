#include "gameplay/buildings/HealthBarView.h"

#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

void HealthBarView::SetValue(float currentValue, float maxValue) {
    text = Utils::Extensions::DoubleExtensions::ToStringShort(currentValue);
    fillAmount = currentValue / maxValue;
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
