/*
 * Turns a health value and its maximum into a short text and a fill fraction for a bar that Awake
 * builds. Values come in through SetValue, while the optional source callback runs on enabling and
 * on each update. Text and fraction are also kept in the view, so values set before Awake are not
 * lost: Awake copies them to the new widgets.
 */
#include "gameplay/buildings/HealthBarView.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/views/WorldViews.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

void HealthBarView::SetValue(float currentValue, float maxValue) {
    // The flag lets the first call through even when it passes 0 and 0, which equal the fields'
    // starting values.
    if (shown && currentValue == shownValue && maxValue == shownMax) return;
    shown = true;
    shownValue = currentValue;
    shownMax = maxValue;
    text = Utils::Extensions::DoubleExtensions::ToStringShort(currentValue);
    // The fraction is of the maximum: 30 of 120 gives 0.25.
    fillAmount = currentValue / maxValue;
    if (auto* image = dynamic_cast<Engine::UI::Image*>(fill.Get())) image->SetFillAmount(fillAmount);
    if (auto* t = dynamic_cast<Engine::UI::Text*>(label.Get())) t->SetText(text);
}

void HealthBarView::Awake() {
    UI::Components::HealthBarLook bar = UI::Components::BuildHealthBarLook(scene(), sceneObject());
    look = bar.root;
    fill = bar.fill;
    label = bar.text;
    if (auto* image = dynamic_cast<Engine::UI::Image*>(fill.Get())) image->SetFillAmount(fillAmount);
    if (auto* t = dynamic_cast<Engine::UI::Text*>(label.Get()); t && shown) t->SetText(text);
}

void HealthBarView::OnEnable() {
    if (source) source();
    if (look) look->SetActive(true);
}

void HealthBarView::Update() {
    if (source) source();
    else Component::Update();  // set by hand: nothing to do per frame
}

void HealthBarView::OnDisable() {
    if (look) look->SetActive(false);
}

void HealthBarView::OnDestroy() {
    if (look) scene().Destroy(*look);
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
