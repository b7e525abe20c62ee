#pragma once
// The health bar over the avatar, blocks and monsters: a label and a fill amount.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

class HealthBarView final : public Engine::Component {
public:
    void SetValue(float currentValue, float maxValue);
    // Asked for the values each frame while the bar is shown (and as it shows), so
    // objects whose bar is hidden, most of the time, cost nothing per frame.
    void SetSource(std::function<void()> value) { source = std::move(value); }

    // Its look is a bar on the world views' canvas that follows this object.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    const std::string& Text() const { return text; }
    float FillAmount() const { return fillAmount; }

private:
    std::string text;
    float fillAmount = 1;
    // The last values shown: health is set every frame while it regenerates or holds, and
    // formatting the same number again would be wasted.
    bool shown = false;
    float shownValue = 0, shownMax = 0;
    std::function<void()> source;
    Engine::Ref<Engine::SceneObject> look;
    Engine::Ref<Engine::Component> fill, label;  // the bar's image and text
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
